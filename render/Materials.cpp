#include "render/Materials.h"

#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/AppState.h"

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

// Writes text into a new file beside path and renames it over path, so a
// failed write never replaces a good file. False on any failure.
bool ReplaceFile(const std::string& path, const std::string& text) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  // mkstemp makes the file private; a library is an ordinary file.
  ok = ok && chmod(temp.c_str(), 0644) == 0;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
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
      default: out += *p;
    }
  }
  return out;
}

// A free name beside path for keeping a broken library: .bad, then .bad2, ...
std::string FreeBadName(const std::string& path) {
  std::string name = path + ".bad";
  for (int n = 2; access(name.c_str(), F_OK) == 0 && n < 1000; ++n) name = path + ".bad" + std::to_string(n);
  return name;
}

bool ReadDocument(const std::string& path, tinyxml2::XMLDocument& doc) {
  return doc.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS && doc.FirstChildElement(kRootName) != nullptr;
}

}  // namespace

std::string MaterialLine(const Material& m) {
  auto channel = [](float c) {
    const float v = c * 255.0f;
    return v >= 255.0f ? 255 : v > 0.0f ? int(v) : 0;
  };
  // The whole percentage, kept within 0..100 so any stored value prints.
  const int clarity = m.clarity >= 100.0f ? 100 : m.clarity > 0.0f ? int(m.clarity) : 0;
  char line[512];
  std::snprintf(line, sizeof line,
                "<material name=\"%s\" ri=\"%.02f\" dispersion=\"%.03f\" color=\"#%02X%02X%02X\" clarity=\"%d\" "
                "density=\"%.02f\"/>\n",
                Escape(m.name).c_str(), m.refractiveIndex, m.dispersion, channel(m.colour[0]), channel(m.colour[1]),
                channel(m.colour[2]), clarity, m.colourDensity);
  return line;
}

bool LoadMaterialsFile(const std::string& path, std::vector<Material>& list, unsigned& version) {
  version = 0;
  tinyxml2::XMLDocument doc;
  if (!ReadDocument(path, doc)) {
    if (access(path.c_str(), F_OK) == 0) {
      // A library that does not read is kept for its owner, never overwritten.
      if (std::rename(path.c_str(), FreeBadName(path).c_str()) != 0) return false;
    }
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
