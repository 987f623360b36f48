#pragma once
// File names chosen in the file panels: the export formats with their
// filters, the extension rewrite of the export panel, and the path limit the
// core's fixed path fields impose.

#include <cstddef>
#include <string>

struct ExportFormat {
  const char* filter;     // the panel's filter; the parenthesised patterns list both cases,
                          // since some platform dialogs match them case-sensitively
  const char* extension;  // without the dot
};

inline constexpr int kExportFormatCount = 5;
// In the panel's order: GEM, ASC, OBJ, STL, DXF.
extern const ExportFormat kExportFormats[kExportFormatCount];

// The format whose filter text is filter; 0 (GEM) for any other text.
int ExportFormatForFilter(const std::string& filter);

// The format a file name asks for by its extension ("x.asc" -> ASC, any
// case), or -1 when it ends in no export format's extension.
int ExportFormatForName(const std::string& name);

// The filter of the open panel: the three design types.
extern const char* const kOpenPanelFilter;

// The filter of a save panel for one file type ("brl" -> "BRL file (*.brl *.BRL)").
std::string SaveFilterForType(const std::string& fileType);

// The name with its extension replaced by extension: "d.gem" -> "d.stl". Only
// the extension of a design or export format is replaced ("round 1.5" keeps
// its ".5" and becomes "round 1.5.stl"); an empty name stays empty.
std::string ReplaceDesignExtension(const std::string& name, const std::string& extension);

// The path with "." + extension appended unless its file name already ends in
// it (case ignored). An empty extension or file name leaves it unchanged.
std::string EnsureExtension(const std::string& path, const std::string& extension);

// The last component of a path.
std::string FileNamePart(const std::string& path);

// The core keeps paths in 260-byte fields: at most 259 bytes, no NUL. A longer
// path would be cut and then name another file, so it is refused.
inline constexpr size_t kMaxPathBytes = 259;
bool PathFitsCore(const std::string& path);
