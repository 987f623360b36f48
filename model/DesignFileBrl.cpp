// The native design file: an XML document (root "Brillora") read and written
// through tinyxml2.

#include "model/DesignFileBrl.h"

#include <tinyxml2.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "model/Angles.h"
#include "model/DesignContext.h"
#include "model/DesignFileCommon.h"
#include "model/DesignFileOutput.h"
#include "model/GemDesign.h"
#include "model/RegularFile.h"
#include "model/Geometry.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// Saves a design as XML and loads it back. Saving builds the whole document in memory under the
// design's lock, then prints it and commits it to the file; gear, tiers and texts come from the
// design, while wheel, material and lighting values come from the passed settings. Loading empties
// the design first, then takes the tiers in file order: a facet with vertices keeps its stored
// outline, while one without is cut into the stone from its normal and its tier's depth. Bad
// numbers gather in one flag that the loader tests as it goes, and a failed load leaves
// geometryValid at 0.
constexpr unsigned kBrlVersion = 1000;
// Marks a vertex coordinate that the file leaves out.
constexpr double kMissingCoordinate = -1000000;

// The start index the writer stores: the whole part of gear * P / 360 + 0.5,
// held within the int range (P comes from a panel and could be anything).
int BaseIndex(int gear, double positionAngle) {
  // Gear 96 at 90 degrees gives 24.5, stored as 24; at 92 degrees it gives 25.03, stored as 25.
  const double v = gear * positionAngle / 360.0 + 0.5;
  // Written as a negated range test so that NaN, which fails both comparisons, also gives 0. It
  // has to come before the cast, which is undefined for a value outside int.
  if (!(v > INT_MIN && v < INT_MAX)) return 0;
  return static_cast<int>(v);
}

// Attribute getters with the reader's defaults that note a value which
// parsed as infinity or NaN: such a value would reach later float-to-int
// conversions, so the load fails on it.
struct AttributeReader {
  // Sticky: no getter clears it, so one test after a group of reads covers them all. The getters
  // still return the bad value, so test before relying on it.
  bool bad = false;

  double Double(const XMLElement* e, const char* name, double fallback) {
    const double v = e->DoubleAttribute(name, fallback);
    if (!std::isfinite(v)) bad = true;
    return v;
  }
  float Float(const XMLElement* e, const char* name, float fallback) {
    const float v = e->FloatAttribute(name, fallback);
    if (!std::isfinite(v)) bad = true;
    return v;
  }
  // A coordinate or normal component: finite and of a size real designs have.
  double Coordinate(const XMLElement* e, const char* name, double fallback) {
    // The fallback goes through the same size check, so kMissingCoordinate has to count as usable;
    // otherwise a vertex lacking a coordinate would fail the load instead of being skipped.
    const double v = Double(e, name, fallback);
    if (!IsUsableCoordinate(v)) bad = true;
    return v;
  }
};

// An empty text leaves no attribute, and the reader then keeps the value its reset gave the field.
void SetTextIfAny(XMLElement* e, const char* name, const char* text) {
  if (text[0] != '\0') e->SetAttribute(name, text);
}

}  // namespace

// Leaves the destination untouched when the element or attribute is missing, so defaults set
// beforehand survive. A longer value is cut to size - 1 bytes and terminated: size 64 keeps 63
// bytes.
void CopyAttributeText(const XMLElement* element, const char* name, char* destination, size_t size) {
  if (element == nullptr || size == 0) return;
  const char* value = element->Attribute(name);
  if (value == nullptr) return;
  const size_t n = strnlen(value, size - 1);
  std::memcpy(destination, value, n);
  destination[n] = '\0';
}

// ---- File name ---------------------------------------------------------------

void GemDesign::SetFileBaseName(const char* path) {
  std::memset(fileBaseName, 0, sizeof fileBaseName);
  if (path == nullptr) return;
  const char* name = path;
  // Either slash separates folders, whatever the platform. Dropping the folders first keeps a dot
  // in a folder name from being taken for the extension.
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  CopyTextField(fileBaseName, name);
  const size_t n = std::strlen(fileBaseName);
  // A one-character name and a name ending in a dot stay whole. The search below starts at the
  // second character, so ".brl" stays too, while "oval.v2.brl" becomes "oval.v2".
  if (n < 2 || fileBaseName[n - 1] == '.') return;
  char* dot = std::strrchr(fileBaseName + 1, '.');
  if (dot != nullptr) *dot = '\0';
}

// ---- Writing -----------------------------------------------------------------

int GemDesign::WriteBrl(const char* path, const WriterSettings& settings) {
  // Returns 0 once the file is committed and 1 when opening or committing fails. The document owns
  // every element made below, so nothing is freed by hand.
  XMLDocument doc;
  XMLElement* root = doc.NewElement("Brillora");
  doc.InsertEndChild(root);
  root->SetAttribute("version", kBrlVersion);

  // The tier depths are brought up to date in the design itself, which
  // other threads may be reading: hold the lock while the document is built.
  std::unique_lock lock(*this);
  XMLElement* index = root->InsertNewChildElement("index");
  index->SetAttribute("gear", gearTeeth);
  // Base, symmetry and mirror come from the calculator settings, not from the design's render
  // values, which is where ReadBrl puts them.
  index->SetAttribute("base", BaseIndex(gearTeeth, settings.calculator.positionAngle));
  index->SetAttribute("symmetry", settings.calculator.symmetry);
  index->SetAttribute("mirror", settings.calculator.mirror);

  for (Tier& tier : tiers) {
    // Must run before the depth is written: the reader cuts by this number when a facet has no
    // vertices.
    tier.UpdateDepth();
    XMLElement* t = root->InsertNewChildElement("tier");
    t->SetAttribute("angle", tier.angle);
    t->SetAttribute("depth", tier.depth);
    t->SetAttribute("name", tier.name);
    t->SetAttribute("instructions", tier.instructions);
    t->SetAttribute("visible", tier.visible != 0);
    t->SetAttribute("guide", tier.guide != 0);
    for (const Facet& facet : tier.facets) {
      XMLElement* f = t->InsertNewChildElement("facet");
      f->SetAttribute("nx", facet.normal.x);
      f->SetAttribute("ny", facet.normal.y);
      f->SetAttribute("nz", facet.normal.z);
      f->SetAttribute("index_angle", facet.index_angle);
      // Left out at 0, which is also the reader's default for a facet.
      if (facet.frosting != 0) f->SetAttribute("frosting", facet.frosting);
      for (const Vec3d& p : facet.polygon) {
        XMLElement* v = f->InsertNewChildElement("vertex");
        v->SetAttribute("x", p.x);
        v->SetAttribute("y", p.y);
        v->SetAttribute("z", p.z);
      }
    }
  }

  const RenderViewValues& view = settings.renderView;
  XMLElement* renderElement = root->InsertNewChildElement("render");
  // Local copies bound the texts to 128 and 64 bytes, the same sizes ReadBrl passes for these two
  // attributes.
  char material[128];
  CopyTextField(material, view.material);
  char lighting[64];
  CopyTextField(lighting, settings.lightingModel);
  renderElement->SetAttribute("material", material);
  renderElement->SetAttribute("refractive_index", view.refractiveIndex);
  renderElement->SetAttribute("dispersion", view.dispersion);
  renderElement->SetAttribute("clarity", view.clarity);
  renderElement->SetAttribute("density", view.density);
  renderElement->SetAttribute("lighting_model", lighting);
  XMLElement* color = renderElement->InsertNewChildElement("color");
  color->SetAttribute("r", view.color[0]);
  color->SetAttribute("g", view.color[1]);
  color->SetAttribute("b", view.color[2]);

  XMLElement* e = root->InsertNewChildElement("info");
  e->SetAttribute("title", info.title[0] != '\0' ? info.title : fileBaseName);
  SetTextIfAny(e, "header1", info.header1);
  // Author and date are written only when there is no header1; the reader takes all three
  // independently.
  if (info.header1[0] == '\0') {
    SetTextIfAny(e, "author", info.author);
    SetTextIfAny(e, "date", info.date);
  }
  SetTextIfAny(e, "header2", info.header2);
  SetTextIfAny(e, "header3", info.header3);
  // A range with equal ends is left out and reads back as 0 to 0. The size range below works the
  // same way.
  if (info.ri_min != info.ri_max) {
    e->SetAttribute("ri_min", info.ri_min);
    e->SetAttribute("ri_max", info.ri_max);
  }
  if (info.size_min != info.size_max) {
    e->SetAttribute("size_min", info.size_min);
    e->SetAttribute("size_max", info.size_max);
  }
  SetTextIfAny(e, "shape", info.shape);
  SetTextIfAny(e, "footer1", info.footer1);
  SetTextIfAny(e, "footer2", info.footer2);
  SetTextIfAny(e, "footer3", info.footer3);
  SetTextIfAny(e, "footer4", info.footer4);
  lock.unlock();

  // tinyxml2's non-compact printer, into memory, so that every byte written
  // to the file is checked.
  tinyxml2::XMLPrinter printer(nullptr, false);
  // Printing and file output run without the lock, since the document no longer depends on the
  // design; a slow disk does not hold up other threads.
  doc.Print(&printer);
  DesignFileOutput out;
  if (!out.Open(path)) return 1;
  out.Write(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));  // without the closing NUL
  if (!out.Commit()) return 1;

  // The design takes the new file's name only after the commit, so a failed save keeps the old
  // one.
  lock.lock();
  SetFileBaseName(path);
  return 0;
}

// ---- Reading -----------------------------------------------------------------

bool GemDesign::ReadBrl(const char* path, bool forEditing) {
  SetFileBaseName(path);
  geometryValid = 0;
  // A rough block made on the way sets geometryValid; a failed load clears
  // it again (after the lock below is released).
  struct ClearValidUnlessLoaded {
    // Has to be declared before the lock: locals are destroyed in reverse order, so the mutex is
    // released first and this destructor then settles geometryValid on every return path.
    GemDesign& design;
    bool loaded = false;
    ~ClearValidUnlessLoaded() { design.geometryValid = loaded ? 1 : 0; }
  } valid{*this};

  std::unique_lock lock(*this);
  // The old design is gone from here on. A later failure does not bring it back, and may leave
  // some tiers already added.
  tiers.clear();
  render.ResetForLoad();
  info = DesignInfo{};

  XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
  std::vector<uint8_t> text;
  if (!ReadRegularFile(path, input_limits::kDesign, text)) return false;
  if (doc.Parse(reinterpret_cast<const char*>(text.data()), text.size()) != tinyxml2::XML_SUCCESS) return false;
  const XMLElement* root = doc.FirstChildElement("Brillora");
  if (root == nullptr) return false;

  // A newer version only brings a warning, and only when editing; the load goes on. A missing
  // version counts as 0.
  if (root->UnsignedAttribute("version", 0) > kBrlVersion && forEditing) GetDesignContext().WarnNewerFileVersion();

  AttributeReader read;
  const XMLElement* index = root->FirstChildElement("index");
  if (index == nullptr) return false;
  gearTeeth = index->IntAttribute("gear", 0);
  if (!IsUsableGear(gearTeeth)) return false;
  // The fallbacks are the values ResetForLoad left, so the reset must come before these reads.
  render.base = index->IntAttribute("base", render.base);
  render.symmetry = index->IntAttribute("symmetry", render.symmetry);
  render.mirror = index->IntAttribute("mirror", render.mirror);

  // Set when a rough block is made or a guide tier is cut, so that the geometry is recalculated at
  // the end even for a load that is not for editing.
  bool rebuild = false;
  // Looks ahead for a guide tier, because the rough block has to be in place before the main loop
  // adds any tier. The lock is dropped around MakeRoughBlock, as it is around Recut and CommitCut
  // below. Only tiers after the index element are seen.
  for (const XMLElement* t = index->NextSiblingElement("tier"); t != nullptr; t = t->NextSiblingElement("tier")) {
    if (t->BoolAttribute("guide", false)) {
      lock.unlock();
      MakeRoughBlock(2.0);
      lock.lock();
      rebuild = true;
      break;
    }
  }

  size_t facetCount = 0;
  size_t cutCount = 0;
  for (const XMLElement* t = index->NextSiblingElement("tier"); t != nullptr; t = t->NextSiblingElement("tier")) {
    Tier record;
    record.number = static_cast<uint32_t>(-1);
    record.visible = 1;
    record.guide = 0;
    record.angle = read.Double(t, "angle", -1);
    // -1 stands for a missing angle, which fails the load. A missing depth is accepted, since
    // facets with stored outlines do not need it.
    if (record.angle == -1 || read.bad) return false;
    record.depth = read.Double(t, "depth", -1);
    CopyAttributeText(t, "name", record.name, sizeof record.name);
    CopyAttributeText(t, "instructions", record.instructions, sizeof record.instructions);
    record.visible = t->BoolAttribute("visible", true) ? 1 : 0;
    record.guide = t->BoolAttribute("guide", false) ? 1 : 0;
    const float tierFrosting = read.Float(t, "frosting", -1);
    if (read.bad) return false;

    bool cut = false;
    for (const XMLElement* f = t->FirstChildElement("facet"); f != nullptr; f = f->NextSiblingElement("facet")) {
      // Counts over the whole file, not per tier, so many small tiers cannot get round the limit.
      if (++facetCount > kMaxFileFacets) return false;
      Vec3d n = {read.Coordinate(f, "nx", 0), read.Coordinate(f, "ny", 0), read.Coordinate(f, "nz", 0)};
      if (read.bad) return false;
      // All three components zero or absent: the direction is rebuilt from the tier's angle and
      // the facet's index_angle, which is required only in this case.
      if (n.x == 0 && n.y == 0 && n.z == 0) {
        const double indexAngle = read.Double(f, "index_angle", -1);
        if (indexAngle == -1 || read.bad) return false;
        AnglesToNormal(n, record.angle, indexAngle);
      }
      const double lengthSq = LengthSq(n);
      // A normal already within about 1e-8 of unit squared length keeps its stored digits. (0, 0,
      // 2) has squared length 4 and is scaled; a squared length of 0 is left alone to avoid
      // dividing by it.
      if (!(lengthSq > 0.99999999 && lengthSq < 1.00000001) && lengthSq > 0) NormalizeVec3d(n);
      double angle = 0;
      double indexAngle = 0;
      // The index angle kept is the one derived from the normal, so a stored index_angle that
      // disagrees has no effect.
      NormalToAngles(n, angle, indexAngle);

      float frosting = read.Float(f, "frosting", 0);
      if (read.bad) return false;
      // The larger of tier and facet frosting wins, then is held to 0..1: tier 0.5 with facet 0.2
      // gives 0.5, and facet 1.7 gives 1. The tier default of -1 never beats a facet's default of
      // 0.
      if (tierFrosting > frosting) frosting = tierFrosting;
      frosting = frosting < 0 ? 0 : (frosting > 1 ? 1 : frosting);

      Facet facet;
      facet.normal = n;
      facet.index_angle = indexAngle;
      facet.frosting = frosting;
      facet.state = kFacetNormal;
      for (const XMLElement* v = f->FirstChildElement("vertex"); v != nullptr; v = v->NextSiblingElement("vertex")) {
        const Vec3d p = {read.Coordinate(v, "x", kMissingCoordinate), read.Coordinate(v, "y", kMissingCoordinate),
                         read.Coordinate(v, "z", kMissingCoordinate)};
        if (read.bad) return false;
        // An incomplete vertex is skipped rather than failing the load. If that leaves no
        // vertices, the facet is treated as a bare plane below.
        if (p.x == kMissingCoordinate || p.y == kMissingCoordinate || p.z == kMissingCoordinate) continue;
        if (facet.polygon.size() >= kMaxFacetCorners) return false;
        facet.polygon.push_back(p);
      }

      if (!facet.polygon.empty()) {
        OrientCounterClockwise(facet.polygon, facet.normal);  // as every facet outline runs
        record.facets.push_back(std::move(facet));
        continue;
      }
      if (record.depth == -1) continue;  // neither corners nor a plane to cut with

      // Only the facet's plane is known: cut it into the design.
      if (++cutCount > kMaxFileCuts) return false;
      // Without any tier there is no stone to cut, as when the file's first facet is a bare plane.
      if (tiers.empty()) {
        lock.unlock();
        MakeRoughBlock(2.0);
        lock.lock();
        rebuild = true;
      }
      ClearCutPlanes();
      // The plane's normal is the reverse of the facet's. Clearing first makes each commit hold
      // this one plane only.
      AddCutPlane(CutPlane{-n, record.depth, 0});
      lock.unlock();
      Recut(true, true);
      CommitCut(false, true);
      lock.lock();
      if (record.guide) {
        rebuild = true;
        // The commit made the tier itself and knows nothing of the file's guide flag, so the tier
        // is found again by angle and depth, each within 0.001.
        for (Tier& placed : tiers) {
          if (std::fabs(placed.angle - record.angle) < 0.001 && std::fabs(placed.depth - record.depth) < 0.001) {
            placed.guide = 1;
            break;
          }
        }
      }
      cut = true;
    }
    // After a cut the commit has already placed the tier, and adding the record would double it. A
    // tier with no facets is still added.
    if (!cut) AddTier(record);
  }

  if (const XMLElement* r = root->FirstChildElement("render")) {
    CopyAttributeText(r, "material", render.material, 128);
    render.refractive_index = read.Float(r, "refractive_index", render.refractive_index);
    render.dispersion = read.Float(r, "dispersion", render.dispersion);
    render.clarity = read.Float(r, "clarity", render.clarity);
    render.density = read.Float(r, "density", render.density);
    CopyAttributeText(r, "lighting_model", render.lighting_model, 64);
    if (const XMLElement* c = r->FirstChildElement("color")) {
      // A color element lacking a component reads it as 1; with no color element the reset color
      // stays.
      render.color[0] = read.Float(c, "r", 1);
      render.color[1] = read.Float(c, "g", 1);
      render.color[2] = read.Float(c, "b", 1);
    }
    if (read.bad) return false;
  }

  if (const XMLElement* e = root->FirstChildElement("info")) {
    CopyAttributeText(e, "title", info.title, 256);
    CopyAttributeText(e, "header1", info.header1, 256);
    CopyAttributeText(e, "author", info.author, 64);
    CopyAttributeText(e, "date", info.date, 64);
    CopyAttributeText(e, "header2", info.header2, 256);
    CopyAttributeText(e, "header3", info.header3, 256);
    info.ri_min = read.Float(e, "ri_min", 0);
    info.ri_max = read.Float(e, "ri_max", 0);
    info.size_min = e->IntAttribute("size_min", 0);
    info.size_max = e->IntAttribute("size_max", 0);
    CopyAttributeText(e, "shape", info.shape, 64);
    CopyAttributeText(e, "footer1", info.footer1, 256);
    CopyAttributeText(e, "footer2", info.footer2, 256);
    CopyAttributeText(e, "footer3", info.footer3, 256);
    CopyAttributeText(e, "footer4", info.footer4, 256);
    if (read.bad) return false;
  }

  // A load for viewing with only stored outlines skips this and shows them as read. Recalculation
  // precedes welding and sorting, and numbering comes after both.
  if (rebuild || forEditing) Recalculate(false);
  if (forEditing) WeldAndSortForEditing(*this);
  FinishLoadedGeometry(*this);
  RenumberTiers();
  // Reached only when every check has passed; the guard then sets geometryValid to 1 after the
  // lock is released.
  valid.loaded = true;
  return true;
}
