#include "render/Materials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/AppState.h"
#include "model/DesignFileOutput.h"
#include "model/RegularFile.h"

void Material::SetName(const char* text) {
  std::snprintf(name, sizeof name, "%s", text != nullptr ? text : "");
}

std::string MaterialsPath() { return std::string(AppDataFolder) + "materials.xml"; }

const char* DefaultMaterialsText() {
  return "<Brillora_materials>\n"
         "  <material name=\"Fluorite\" ri=\"1.43\" dispersion=\"0.000\" color=\"#D7F2DB\" clarity=\"85\" density=\"1\"/>\n"
         "  <material name=\"Opal\" ri=\"1.45\" dispersion=\"0.000\" color=\"#FFFEF6\" clarity=\"80\" density=\"1\"/>\n"
         "  <material name=\"Quartz\" ri=\"1.54\" dispersion=\"0.000\" color=\"#FFFFFF\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Amethyst (Quartz)\" ri=\"1.54\" dispersion=\"0.000\" color=\"#CAAEDD\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Citrine (Quartz)\" ri=\"1.54\" dispersion=\"0.000\" color=\"#FFEA64\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Smokey (Quartz)\" ri=\"1.54\" dispersion=\"0.000\" color=\"#E6E2D6\" clarity=\"100\" density=\"2.6\"/>\n"
         "  <material name=\"Emerald (Beryl)\" ri=\"1.58\" dispersion=\"0.000\" color=\"#2EAB85\" clarity=\"80\" density=\"1\"/>\n"
         "  <material name=\"Aquamarine (Beryl)\" ri=\"1.58\" dispersion=\"0.000\" color=\"#EBFFFF\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Topaz\" ri=\"1.61\" dispersion=\"0.000\" color=\"#F3F7FF\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Tourmaline\" ri=\"1.62\" dispersion=\"0.000\" color=\"#F1C0DC\" clarity=\"97\" density=\"1.4\"/>\n"
         "  <material name=\"Dioptase\" ri=\"1.65\" dispersion=\"0.036\" color=\"#00D0C6\" clarity=\"80\" density=\"1\"/>\n"
         "  <material name=\"Peridot\" ri=\"1.65\" dispersion=\"0.000\" color=\"#DFF598\" clarity=\"95\" density=\"1\"/>\n"
         "  <material name=\"Tanzanite\" ri=\"1.69\" dispersion=\"0.030\" color=\"#D5D1FF\" clarity=\"100\" density=\"2.00\"/>\n"
         "  <material name=\"Spinel\" ri=\"1.72\" dispersion=\"0.000\" color=\"#FFE1ED\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Pyrope (Garnet)\" ri=\"1.74\" dispersion=\"0.000\" color=\"#B30000\" clarity=\"100\" density=\"2.00\"/>\n"
         "  <material name=\"Tsavorite (Garnet)\" ri=\"1.74\" dispersion=\"0.000\" color=\"#B3F0A8\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Hessonite (Garnet)\" ri=\"1.74\" dispersion=\"0.000\" color=\"#FFDA72\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Rhodolite (Garnet)\" ri=\"1.76\" dispersion=\"0.000\" color=\"#B30071\" clarity=\"95\" density=\"1\"/>\n"
         "  <material name=\"Spessartine (Garnet)\" ri=\"1.80\" dispersion=\"0.000\" color=\"#FFB069\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Demantoid (Garnet)\" ri=\"1.88\" dispersion=\"0.000\" color=\"#DCFFC2\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Sapphire (Corundum)\" ri=\"1.76\" dispersion=\"0.000\" color=\"#4558E5\" clarity=\"100\" density=\"1.40\"/>\n"
         "  <material name=\"Ruby (Corundum)\" ri=\"1.76\" dispersion=\"0.000\" color=\"#DD155E\" clarity=\"100\" density=\"1.4\"/>\n"
         "  <material name=\"Zircon\" ri=\"1.81\" dispersion=\"0.000\" color=\"#92F1FF\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Cubic Zirconia (CZ)\" ri=\"2.15\" dispersion=\"0.060\" color=\"#FFFFFF\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Diamond\" ri=\"2.42\" dispersion=\"0.044\" color=\"#FFFFFF\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Moissanite\" ri=\"2.65\" dispersion=\"0.104\" color=\"#FFFFF8\" clarity=\"100\" density=\"1\"/>\n"
         "  <material name=\"Rutile\" ri=\"2.85\" dispersion=\"0.280\" color=\"#FFFFFF\" clarity=\"100\" density=\"1\"/>\n"
         "</Brillora_materials>\n";
}

namespace {

constexpr const char* kRootName = "Brillora_materials";

// Writes text into a new file beside the file path names (through any
// links, which stay links) and renames it over that file, so a failed write
// never replaces a good one. Anything but a regular file at the end of the
// links (a FIFO, /dev/full, a folder) is refused: nothing could be kept
// there safely. False on any failure.
bool ReplaceFile(const std::string& path, const std::string& text) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  DesignFileOutput out;
  if (!out.Open(path.c_str())) return false;
  out.Write(text);
  return out.Commit();
}

// A float attribute; absent, unreadable, NaN or infinite values give the default.
float FloatAttribute(const tinyxml2::XMLElement* element, const char* name, float fallback) {
  float v = fallback;
  if (element->QueryFloatAttribute(name, &v) != tinyxml2::XML_SUCCESS || !std::isfinite(v)) return fallback;
  return v;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" into the colour; anything else (also a pair that is not
// hexadecimal) leaves it white.
void ReadColour(const char* text, float* colour) {
  colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;
  if (text == nullptr || std::strlen(text) != 7 || text[0] != '#') return;
  float rgb[3];
  for (int c = 0; c < 3; ++c) {
    const int hi = HexDigit(text[1 + c * 2]), lo = HexDigit(text[2 + c * 2]);
    if (hi < 0 || lo < 0) return;
    rgb[c] = std::clamp(float(hi * 16 + lo) / 255.0f, 0.0f, 1.0f);
  }
  std::copy(rgb, rgb + 3, colour);
}

// A name usable in a double-quoted attribute that reads back unchanged.
std::string Escape(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': out += "&#13;"; break;  // a raw CR would read back as a line feed
      default: out += *p;
    }
  }
  return out;
}

// Moves a broken library at path to the first free name of .bad, .bad2,
// .bad3, ...: every kept copy stays, an earlier one is never replaced.
bool KeepBrokenLibrary(const std::string& path) {
  for (unsigned n = 1; n != 0; ++n) {
    const std::string name = path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: a hard link cannot replace a name
    // either. The library is a file (or a link), never a folder.
    if (link(path.c_str(), name.c_str()) == 0) return unlink(path.c_str()) == 0;
    if (errno != EEXIST) return false;
  }
  return false;
}

// Appends printf-style text of any length.
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data() + start, static_cast<size_t>(n) + 1, format, again);
    out.resize(start + static_cast<size_t>(n));
  }
  va_end(again);
}

bool ReadDocument(const std::string& path, tinyxml2::XMLDocument& doc) {
  std::vector<uint8_t> text;
  if (!ReadRegularFile(path.c_str(), input_limits::kMaterials, text)) return false;
  return doc.Parse(reinterpret_cast<const char*>(text.data()), text.size()) == tinyxml2::XML_SUCCESS &&
         doc.FirstChildElement(kRootName) != nullptr;
}

}  // namespace

std::string MaterialLine(const Material& m) {
  auto channel = [](float c) {
    const float v = c * 255.0f;
    return v >= 255.0f ? 255 : v > 0.0f ? int(v) : 0;
  };
  // The whole percentage, kept within 0..100 so any stored value prints.
  const int clarity = m.clarity >= 100.0f ? 100 : m.clarity > 0.0f ? int(m.clarity) : 0;
  // Grown as needed: an escaped name and huge values run to several hundred
  // bytes, and a cut line would not parse.
  std::string line = "<material name=\"" + Escape(m.name) + "\"";
  AppendFormat(line, " ri=\"%.02f\" dispersion=\"%.03f\"", m.refractiveIndex, m.dispersion);
  AppendFormat(line, " color=\"#%02X%02X%02X\"", channel(m.colour[0]), channel(m.colour[1]), channel(m.colour[2]));
  AppendFormat(line, " clarity=\"%d\" density=\"%.02f\"/>\n", clarity, m.colourDensity);
  return line;
}

bool LoadMaterialsFile(const std::string& path, std::vector<Material>& list, unsigned& version) {
  version = 0;
  tinyxml2::XMLDocument doc;
  if (!ReadDocument(path, doc)) {
    // A library that does not read (also a FIFO, a device or a dangling link
    // in its place) is kept for its owner, never overwritten.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !KeepBrokenLibrary(path)) return false;
    if (!ReplaceFile(path, DefaultMaterialsText())) return false;
    doc.Clear();
    if (!ReadDocument(path, doc)) return false;
  }
  const tinyxml2::XMLElement* root = doc.FirstChildElement(kRootName);
  version = root->UnsignedAttribute("version", 0);
  for (const tinyxml2::XMLElement* e = root->FirstChildElement("material"); e != nullptr;
       e = e->NextSiblingElement()) {
    Material m;
    const char* name = e->Attribute("name");
    m.SetName(name != nullptr ? name : "Unnamed");
    m.refractiveIndex = FloatAttribute(e, "ri", 1.4f);
    m.dispersion = FloatAttribute(e, "dispersion", 0.0f);
    ReadColour(e->Attribute("color"), m.colour);
    m.clarity = FloatAttribute(e, "clarity", 100.0f);
    m.colourDensity = FloatAttribute(e, "density", 1.0f);
    list.push_back(m);
  }
  return true;
}

bool SaveMaterialsFile(const std::string& path, const std::vector<Material>& list) {
  std::string text = "<Brillora_materials>\n";
  for (const Material& m : list)
    if (std::strcmp(m.name, kFromFileMaterial) != 0) text += MaterialLine(m);
  text += "</Brillora_materials>\n";
  return ReplaceFile(path, text);
}
