#pragma once
// The material library: the record, the file materials.xml (read with
// tinyxml2) with its default content, and the safe save. The render view
// keeps the list and its drop-down (render/RenderView.h).

#include <cstdint>
#include <string>
#include <vector>

struct Material {
  static constexpr int kNameSize = 64;  // 63 characters + NUL

  char name[kNameSize] = {};
  float refractiveIndex = 1.4f;
  float dispersion = 0.0f;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // alpha always 1
  float clarity = 100.0f;                      // percent
  float colourDensity = 1.0f;

  // Copies the first 63 characters of text (null: empty).
  void SetName(const char* text);
};

// The entry standing for an opened design's own values; never saved.
inline constexpr const char* kFromFileMaterial = "(from file)";

// AppDataFolder + "materials.xml".
std::string MaterialsPath();

// The default library, byte for byte as it is written.
const char* DefaultMaterialsText();

// Appends the materials of the file at path to list. A missing file is
// written with the default content first; a file that does not parse, or
// lacks the root element Brillora_materials, is kept under
// "<path>.bad" (or "<path>.bad2", ...) and the defaults are written in its
// place. False, with list unchanged, when no library can be read. version
// gets the root's "version" attribute (0 when absent).
bool LoadMaterialsFile(const std::string& path, std::vector<Material>& list, unsigned& version);

// Writes every material not named "(from file)" in the saved form: into a
// temporary file beside path, every write checked, then renamed over path.
// False on any failure, the old file then kept as it was.
bool SaveMaterialsFile(const std::string& path, const std::vector<Material>& list);

// The saved line of one material (with its newline).
std::string MaterialLine(const Material& material);
