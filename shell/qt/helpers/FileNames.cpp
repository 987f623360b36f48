/*
 * String rules for the names the file panels pass around; the disk is not consulted. The functions
 * that test an extension find it through ExtensionDot and compare it without regard to case. The
 * format lookups return an index into kExportFormats, so the order of that table matters to their
 * callers.
 */
#include "shell/qt/helpers/FileNames.h"

#include "model/AsciiText.h"

const ExportFormat kExportFormats[kExportFormatCount] = {
    {"GemCad GEM (*.gem *.GEM)", "gem"},
    {"GemCad ASCII (*.asc *.ASC)", "asc"},
    {"OBJ 3D model (*.obj *.OBJ)", "obj"},
    {"STL 3D model (*.stl *.STL)", "stl"},
    {"Autodesk DXF (*.dxf *.DXF)", "dxf"},
};

const char* const kOpenPanelFilter = "Designs (*.brl *.gem *.asc *.BRL *.GEM *.ASC)";

namespace {

std::string ToUpperAscii(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

// Offset of the file name's extension dot, or npos. A leading dot (a hidden
// file's name) is not an extension.
size_t ExtensionDot(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find_last_of('.');
  // A dot in a folder name does not count: in "a.b/c" the dot is at 1 and the name starts at 4.
  if (dot == std::string::npos || dot <= nameStart) return std::string::npos;
  return dot;
}

}  // namespace

int ExportFormatForFilter(const std::string& filter) {
  for (int i = 0; i < kExportFormatCount; ++i)
    if (filter == kExportFormats[i].filter) return i;
  return 0;
}

int ExportFormatForName(const std::string& name) {
  const std::string file = FileNamePart(name);
  const size_t dot = ExtensionDot(file);
  if (dot == std::string::npos) return -1;
  for (int i = 0; i < kExportFormatCount; ++i)
    if (EqualsIgnoringCase(file.substr(dot + 1), kExportFormats[i].extension)) return i;
  return -1;
}

std::string SaveFilterForType(const std::string& fileType) {
  if (fileType.empty()) return std::string();
  const std::string upper = ToUpperAscii(fileType);
  return upper + " file (*." + fileType + " *." + upper + ")";
}

std::string ReplaceDesignExtension(const std::string& name, const std::string& extension) {
  if (name.empty()) return name;
  std::string stem = name;
  const size_t dot = ExtensionDot(name);
  if (dot != std::string::npos) {
    const std::string current = name.substr(dot + 1);
    // The design type is no export format, so the table lacks it and it is tested separately.
    bool known = EqualsIgnoringCase(current, "brl");
    for (const ExportFormat& format : kExportFormats) known = known || EqualsIgnoringCase(current, format.extension);
    if (known) stem = name.substr(0, dot);
  }
  return stem + "." + extension;
}

std::string EnsureExtension(const std::string& path, const std::string& extension) {
  // A path that ends in a slash has no file name; appending would name a hidden file such as
  // "dir/.gem".
  if (extension.empty() || FileNamePart(path).empty()) return path;
  const size_t dot = ExtensionDot(path);
  if (dot != std::string::npos && EqualsIgnoringCase(path.substr(dot + 1), extension)) return path;
  // Another extension is kept, not replaced: "d.brl" with "gem" becomes "d.brl.gem".
  return path + "." + extension;
}

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool PathFitsCore(const std::string& path) {
  // The size is in bytes: 130 two-byte letters make 260 and are refused. A NUL would end the path
  // early as a C string.
  return path.size() <= kMaxPathBytes && path.find('\0') == std::string::npos;
}
