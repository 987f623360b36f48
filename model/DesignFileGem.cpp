// GemCad's binary .gem file: facet records (normal, tier number, text,
// polygon), a trailer with symmetry, gear, refractive index and the design
// sheet's texts, and an optional second facet list (the preform) read as
// guide tiers. Little-endian throughout.

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "model/Angles.h"
#include "model/DesignFileCommon.h"
#include "model/DesignFileOutput.h"
#include "model/GemDesign.h"
#include "model/RegularFile.h"
#include "model/Geometry.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"

namespace {

constexpr double kEndOfFacets = -99999.0;
// Design coordinates are 0.9 times smaller than file coordinates on reading
// (in single precision) and 0.9 times larger on writing (in double), so only
// proportions travel through the file.
constexpr double kReadScale = 0.9f;
constexpr double kWriteScale = 0.9;
constexpr size_t kMaxText = 255;  // one length byte

// ---- Little-endian input -------------------------------------------------------

class GemInput {
 public:
  GemInput(const uint8_t* data, size_t size) : cursor_(data), left_(size) {}

  bool Bytes(void* out, size_t n) {
    if (n > left_) {
      left_ = 0;  // a short read ends the input, as at the end of a file
      return false;
    }
    if (n > 0) std::memcpy(out, cursor_, n);
    cursor_ += n;
    left_ -= n;
    return true;
  }
  bool U8(uint8_t& v) { return Bytes(&v, 1); }
  bool U32(uint32_t& v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    v = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
  }
  bool F64(double& v) {
    uint8_t b[8];
    if (!Bytes(b, 8)) return false;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
    std::memcpy(&v, &bits, 8);
    return true;
  }
  // A double that must be a finite number: infinity or NaN would reach
  // later float-to-int conversions, so the load fails on it.
  bool FiniteF64(double& v) { return F64(v) && std::isfinite(v); }
  bool AtEnd() const { return left_ == 0; }

 private:
  const uint8_t* cursor_;
  size_t left_;
};

// ---- Little-endian output ------------------------------------------------------

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutF64(std::string& out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}
// A length byte and at most 255 bytes of the text; true when it was cut.
bool PutText(std::string& out, const char* text, size_t length) {
  const size_t n = length > kMaxText ? kMaxText : length;
  out += static_cast<char>(n);
  out.append(text, n);
  return length > kMaxText;
}

// ---- Facet list ----------------------------------------------------------------

void FreshTier(Tier& r) {
  r = Tier{};
  r.number = static_cast<uint32_t>(-1);
  r.visible = 1;
  r.guide = 0;
}

// The facet text: the name up to the first TAB, then the instructions. With
// takeName the bytes before the TAB become the tier's name when there are
// any (at most 31 stored), else they are skipped. The bytes after the TAB
// replace the instructions when there are any; an empty or TAB-less text
// leaves them as they were.
void ApplyFacetText(Tier& r, const char* text, size_t length, bool takeName) {
  size_t tab = 0;
  while (tab < length && text[tab] != '\t') ++tab;
  if (takeName && tab > 0) {
    const size_t n = tab < sizeof r.name - 1 ? tab : sizeof r.name - 1;
    std::memcpy(r.name, text, n);
    r.name[n] = '\0';
  }
  if (tab + 1 < length) {
    const size_t n = length - tab - 1;  // at most 254: fits the 256-byte field
    std::memcpy(r.instructions, text + tab + 1, n);
    r.instructions[n] = '\0';
  }
}

enum class ListResult { kEnded, kFailed };

// Reads one facet list up to its end marker, handing each finished tier to
// close(). The main list starts a tier when the tier number changes and takes
// the name from the first facet only; the preform list also starts one when
// the angle changes, and takes a name from every facet.
template <typename CloseTier>
ListResult ReadFacetList(GemInput& in, bool preform, size_t& facetCount, CloseTier close) {
  Tier r;
  FreshTier(r);
  int64_t previousTier = -1;
  double previousAngle = -1;
  double w = 0;
  if (!in.F64(w)) return ListResult::kFailed;
  for (;;) {
    if (w == kEndOfFacets) break;
    // A first word above 10 in magnitude: not a .gem file, or a damaged one.
    if (!(std::fabs(w) <= 10)) return ListResult::kFailed;
    if (++facetCount > kMaxFileFacets) return ListResult::kFailed;
    double ny = 0, nz = 0;
    if (!in.FiniteF64(ny) || !in.FiniteF64(nz)) return ListResult::kFailed;
    if (!IsUsableCoordinate(ny) || !IsUsableCoordinate(nz)) return ListResult::kFailed;
    Vec3d n = {w, -ny, nz};
    if (LengthSq(n) > 0) NormalizeVec3d(n);
    double a = 0, phi = 0;
    NormalToAngles(n, a, phi);

    uint32_t t = 0;
    if (!in.U32(t)) return ListResult::kFailed;
    const bool newTier = preform ? (t != previousTier || a != previousAngle) : t != previousTier;
    if (newTier) {
      close(r);
      FreshTier(r);
    }
    r.angle = a;
    r.number = t;
    previousTier = t;
    previousAngle = a;

    uint8_t length = 0;
    char text[256];
    if (!in.U8(length) || !in.Bytes(text, length)) return ListResult::kFailed;
    ApplyFacetText(r, text, length, preform || r.name[0] == '\0');

    Facet facet;
    facet.normal = n;
    facet.index_angle = phi;
    uint32_t marker = 0;
    if (!in.U32(marker)) return ListResult::kFailed;
    while (marker == 1) {
      double x = 0, y = 0, z = 0;
      if (!in.FiniteF64(x) || !in.FiniteF64(y) || !in.FiniteF64(z)) return ListResult::kFailed;
      if (!IsUsableCoordinate(x) || !IsUsableCoordinate(y) || !IsUsableCoordinate(z)) return ListResult::kFailed;
      if (facet.polygon.size() >= kMaxFacetCorners) return ListResult::kFailed;
      facet.polygon.push_back({kReadScale * x, -kReadScale * y, kReadScale * z});
      if (!in.U32(marker)) return ListResult::kFailed;
    }
    if (marker != 0) return ListResult::kFailed;
    // GemCad lists the corners counter-clockwise in its own axes, so after
    // the y reversal they run clockwise: turn them round.
    OrientCounterClockwise(facet.polygon, facet.normal);
    r.facets.push_back(std::move(facet));
    if (!in.F64(w)) return ListResult::kFailed;
  }
  close(r);
  return ListResult::kEnded;
}

// A header or footer of the trailer into its field (cleared first); false
// at the end of the file, leaving the field empty.
template <size_t N>
bool ReadTrailerText(GemInput& in, char (&field)[N]) {
  std::memset(field, 0, N);
  uint8_t length = 0;
  char text[256];
  if (!in.U8(length) || !in.Bytes(text, length)) return false;
  const size_t n = length < N - 1 ? length : N - 1;
  std::memcpy(field, text, n);
  return true;
}

}  // namespace

// ---- Reading -------------------------------------------------------------------

bool GemDesign::ReadGem(const char* path, bool forEditing) {
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(path, input_limits::kDesign, bytes)) return false;
  GemInput in(bytes.data(), bytes.size());

  SetFileBaseName(path);
  geometryValid = 0;
  std::unique_lock lock(*this);
  tiers.clear();
  render.ResetForLoad();
  info = DesignInfo{};

  size_t facetCount = 0;
  const ListResult main = ReadFacetList(in, false, facetCount, [this](Tier& r) {
    if (!r.facets.empty()) AddTier(r);
  });
  if (main == ListResult::kFailed) return false;

  // The trailer: a field that cannot be read keeps the reset value, and the
  // end of the file here is not a failure.
  uint32_t u = 0;
  double ri = 0;
  uint8_t reserved[12];
  bool more = in.U32(u);
  // Values beyond the int range count as unreadable.
  if (more && u <= INT_MAX) render.symmetry = static_cast<int32_t>(u);
  // The mirror flag: kept beside the mirror offset, which stays 0.
  more = more && in.U32(u);
  if (more) render.mirrored = u != 0 ? 1 : 0;
  more = more && in.U32(u);
  // GemCad stores the gear as a signed number, often negative (0xFFFFFFA0
  // for a 96-tooth gear): its size is the magnitude. An unusable gear (0,
  // or more teeth than any real gear) reads like a missing field.
  if (more) {
    const int64_t signedGear = static_cast<int32_t>(u);
    const long teeth = static_cast<long>(signedGear < 0 ? -signedGear : signedGear);
    if (IsUsableGear(teeth)) gearTeeth = static_cast<int32_t>(teeth);
  }
  more = more && in.F64(ri);
  if (more) {
    const float value = static_cast<float>(ri);
    if (!std::isfinite(ri) || !std::isfinite(value)) return false;
    render.refractive_index = value;
  }
  more = more && in.Bytes(reserved, sizeof reserved);
  more = more && ReadTrailerText(in, info.title);
  more = more && ReadTrailerText(in, info.header1);
  more = more && ReadTrailerText(in, info.header2);
  more = more && ReadTrailerText(in, info.header3);
  more = more && ReadTrailerText(in, info.footer1);
  more = more && ReadTrailerText(in, info.footer2);
  more = more && ReadTrailerText(in, info.footer3);
  more = more && ReadTrailerText(in, info.footer4);

  if (forEditing && more && !in.AtEnd()) {
    uint8_t tag[8];
    if (in.Bytes(tag, 8) && tag[1] == 'p' && tag[2] == 'r' && tag[3] == 'e') {
      const ListResult preform = ReadFacetList(in, true, facetCount, [this](Tier& r) {
        if (r.facets.empty() || r.angle == 0) return;
        r.guide = 1;
        r.UpdateDepth();
        for (size_t i = 0; i < tiers.size(); ++i) {
          if (!tiers[i].guide) {
            tiers.insert(tiers.begin() + static_cast<std::ptrdiff_t>(i), r);
            return;
          }
        }
      });
      if (preform == ListResult::kFailed) return false;
      RenumberTiers();
      Recalculate(true);
      for (Tier& tier : tiers) RemoveDuplicateFacets(tier);
    }
  }
  if (forEditing) WeldAndSortForEditing(*this);

  FinishLoadedGeometry(*this);
  geometryValid = 1;
  return true;
}

// ---- Writing -------------------------------------------------------------------

int GemDesign::WriteGem(const char* path, const WriterSettings& settings) {
  DesignFileOutput out;
  if (!out.Open(path)) return 1;

  int flags = 0;
  std::string data;
  std::string text;
  uint32_t k = 0;
  for (const Tier& tier : tiers) {
    ++k;  // the tier's place in the list, also for tiers left out
    // The scale comes from the first facet that has a corner: guide tiers
    // keep facets without corners.
    const Facet* first = nullptr;
    for (const Facet& f : tier.facets) {
      if (!f.polygon.empty()) {
        first = &f;
        break;
      }
    }
    if (first == nullptr) continue;
    Vec3d m;
    AnglesToNormal(m, tier.angle, first->index_angle);
    const double mq = Dot(m, first->polygon[0]);
    double s = std::fabs(0.9 / mq);
    if (mq == 0 || !std::isfinite(s)) s = 1;  // a plane through the centre has no distance to scale by

    bool named = false;
    for (const Facet& facet : tier.facets) {
      if (facet.polygon.empty()) continue;
      Vec3d n;
      AnglesToNormal(n, tier.angle, facet.index_angle);
      const Vec3d& p = facet.polygon[0];
      if (LengthSq(p) > LengthSq(p + n)) n = -n;  // point away from the centre
      PutF64(data, n.x * s);
      PutF64(data, -(n.y * s));
      PutF64(data, n.z * s);
      PutU32(data, k);

      text.clear();
      if (!named) text += tier.name;
      text += '\t';
      text += tier.instructions;
      named = true;
      if (PutText(data, text.data(), text.size())) flags |= 2;

      for (const Vec3d& q : facet.polygon) {
        PutU32(data, 1);
        PutF64(data, kWriteScale * q.x);
        PutF64(data, -kWriteScale * q.y);
        PutF64(data, kWriteScale * q.z);
      }
      PutU32(data, 0);
    }
  }

  PutF64(data, kEndOfFacets);
  PutU32(data, static_cast<uint32_t>(settings.wheel.symmetry));
  PutU32(data, settings.wheel.Mirrored() ? 1 : 0);
  PutU32(data, static_cast<uint32_t>(gearTeeth));
  PutF64(data, settings.renderView.refractiveIndex);
  PutU32(data, 32767);
  PutU32(data, 0);
  PutU32(data, 0);
  for (const char* h : {info.title, info.header1, info.header2, info.header3})
    if (PutText(data, h, std::strlen(h))) flags |= 4;
  for (const char* f : {info.footer1, info.footer2, info.footer3, info.footer4})
    if (PutText(data, f, std::strlen(f))) flags |= 8;

  out.Write(data);
  if (!out.Commit()) return 1;
  return flags;
}
