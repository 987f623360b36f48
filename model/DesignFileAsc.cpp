// GemCad's .asc text: header lines (version, gear, symmetry, refractive
// index, the design sheet's texts) and one "a" line per tier with its angle,
// depth and gear positions. Reading cuts a rough block tier by tier.

#include "model/DesignFileAsc.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "model/Angles.h"
#include "model/DesignFileCommon.h"
#include "model/DesignFileOutput.h"
#include "model/GemDesign.h"
#include "model/Geometry.h"
#include "model/RegularFile.h"
#include "model/StringTokenizer.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"

// ---- Line input ----------------------------------------------------------------

size_t MemoryRead(void* destination, size_t itemSize, size_t itemCount, const uint8_t*& cursor) {
  const size_t n = itemSize * itemCount;
  if (n > 0) std::memcpy(destination, cursor, n);
  cursor += n;
  return itemCount;
}

int AscLineReader::Get() {
  if (pushed_ != EOF) {
    const int c = pushed_;
    pushed_ = EOF;
    return c;
  }
  if (left_ == 0) return EOF;
  uint8_t c = 0;
  MemoryRead(&c, 1, 1, cursor_);
  --left_;
  return c;
}

bool AscLineReader::ReadLine(std::string& line) {
  line.clear();
  int c = Get();
  if (c == EOF) return false;
  for (;; c = Get()) {
    if (c == EOF) return true;
    if (c != '\r' && c != '\n') {
      line += c == '\t' ? ' ' : static_cast<char>(c);
      continue;
    }
    if (line.empty() || line[0] != 'a') return true;
    // A tier line goes on over the break unless the next line starts a tier
    // or a footer.
    int next = Get();
    if (next == '\r' || next == '\n') next = Get();
    if (next == EOF) return true;
    if (next == 'a' || next == 'F') {
      Unget(next);
      return true;
    }
    // The tier line goes on with that character, joined to what came before
    // the break; it is read as any other (a TAB is a space, a further break
    // is examined the same way).
    Unget(next);
  }
}

namespace {

// Bounds on what one text may make the reader cut: far above real designs
// (a few dozen tiers of at most a few hundred facets), so that a damaged or
// hostile text cannot keep a load busy for minutes. Further tier lines and
// positions are ignored.
constexpr int kMaxTierLines = 1024;
constexpr size_t kMaxTierPositions = 4096;

// atof, with infinity and NaN read as 0: they would reach later
// float-to-int conversions.
double FiniteOrZero(double v) { return std::isfinite(v) ? v : 0; }

double NextNumber(StringTokenizer& words) { return FiniteOrZero(words.NextFloatToken()); }

// How a file counts its gear positions. A "g N L" line with N negative
// counts them the other way round, and L is the gear location in teeth:
// position i is read as sign(N) * (i - L), taken modulo |N|.
struct GearReading {
  bool reversed = false;
  double location = 0;

  double Position(double p, int32_t teeth) const {
    if (!reversed && location == 0) return p;  // as written: the usual "g N 0.0"
    double q = std::fmod(reversed ? location - p : p - location, static_cast<double>(teeth));
    if (q < 0) q += teeth;
    return q;
  }
};

// What one tier line asked for, to give its name and instructions to the
// tier it made once every line is cut (later cuts rename the tiers).
struct TierLine {
  double angle = 0;  // design angle
  double depth = 0;
  std::vector<double> indexes;
  Tier texts;  // carries the name and instructions only
};

bool SameIndex(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  if (d > 180) d = 360 - d;
  return d < 1e-6;
}

// The tier this line's cut went into: the tier of the line's angle holding
// one of its index angles (any index for a table or culet, whose facets
// all face one way), at the depth nearest the line's. The depth may have
// moved a little: a cut started at a meetpoint that welding had moved.
Tier* TierMadeBy(std::vector<Tier>& tiers, const TierLine& line) {
  constexpr double kDepthTolerance = 0.002;  // twice what a commit merges
  Tier* best = nullptr;
  double bestGap = kDepthTolerance;
  for (Tier& tier : tiers) {
    if (tier.facets.empty() || !(std::fabs(tier.angle - line.angle) < 1e-6)) continue;
    const double gap = std::fabs(tier.MeasureDepth() - line.depth);
    if (!(gap < bestGap)) continue;
    const bool flat = line.angle < 1e-6 || line.angle > 180 - 1e-6;
    bool shares = flat;
    for (const Facet& f : tier.facets)
      for (double i : line.indexes) shares = shares || SameIndex(f.index_angle, i);
    if (!shares) continue;
    best = &tier;
    bestGap = gap;
  }
  return best;
}

// A listed position whose facet the cutting engine could not resolve. On a
// fine gear the facets of one tier may lie a fraction of a degree apart: a
// plane passing within the engine's on-plane band of a neighbour's corners
// leaves its own facet (or a neighbour's) collapsed to an edge, which the
// commit drops, and which one depends on the order the planes are cut in.
// The design that was written held every such facet, as a near copy of a
// neighbour's outline where the engine could not part them, so a collapsed
// facet is kept the same way: a copy of the outline of the facet of the
// same line that lies along its plane. A plane that misses the stone, and a
// position listed twice, still make no facet, so other files read as before.
void KeepSqueezedFacets(GemDesign& d) {
  constexpr double kOnPlaneBand = 1e-5;           // the cutting engine's
  constexpr double kCommitPointTolerance = 1e-4;  // points a commit merges
  constexpr double kSameNormal = 0.999999;        // a cut the engine counts as a copy
  constexpr double kCopyReach = 1e-4;             // the outline kept lies this near the plane
  std::lock_guard lock(d);
  if (!d.workingCopy) return;
  std::vector<Facet>& cuts = d.workingCopy->cutFacets;
  // The cut facets the commit keeps: three points or more once merged.
  std::vector<bool> kept;
  for (const Facet& f : cuts) {
    std::vector<Vec3d> points = f.polygon;
    RemoveDuplicatePoints(points, kCommitPointTolerance);
    kept.push_back(points.size() >= 3);
  }
  const size_t made = cuts.size();
  for (const CutPlane& plane : d.cutPlanes) {
    const Vec3d n = -plane.normal;  // as Recut gives its facet
    // Its own facet, kept by the commit or kept here for an earlier listing.
    size_t own = cuts.size();
    for (size_t i = 0; i < cuts.size() && own == cuts.size(); ++i)
      if (cuts[i].normal == n) own = i;
    if (own < cuts.size() && (own >= made || kept[own])) continue;
    // The kept facet of this line lying along the plane and touching it.
    size_t neighbour = made;
    double best = kCopyReach;
    for (size_t i = 0; i < made; ++i) {
      if (!kept[i] || Dot(cuts[i].normal, n) > kSameNormal) continue;
      double nearest = 1e300, farthest = 0;
      for (const Vec3d& p : cuts[i].polygon) {
        const double gap = std::fabs(Dot(n, p) - plane.offset);
        nearest = std::min(nearest, gap);
        farthest = std::max(farthest, gap);
      }
      if (nearest <= kOnPlaneBand && farthest < best) {
        neighbour = i;
        best = farthest;
      }
    }
    if (neighbour == made) continue;
    Facet copy = cuts[neighbour];
    copy.normal = n;
    double angle = 0;
    NormalToAngles(copy.normal, angle, copy.index_angle);
    if (own < made) {
      cuts[own] = std::move(copy);
      kept[own] = true;
    } else {
      cuts.push_back(std::move(copy));
    }
  }
}

// The remaining words, each followed by one space.
std::string RemainingWords(StringTokenizer& words) {
  std::string text;
  while (words.HasMoreTokens()) {
    text += words.NextToken();
    text += ' ';
  }
  return text;
}

// The gear of a "g" line: the magnitude of a whole number of usable teeth
// (see IsUsableGear), and whether it was negative. False for anything else.
bool ParseGear(const std::string& word, int32_t& gear, bool& negative) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (end == word.c_str() || errno == ERANGE) return false;
  if (!IsUsableGear(v < 0 ? -v : v)) return false;
  gear = static_cast<int32_t>(v < 0 ? -v : v);
  negative = v < 0;
  return true;
}

// What the writer prints: CR, LF and TAB would break the line apart.
std::string OneLine(const char* text) {
  std::string s = text;
  for (char& c : s)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return s;
}

// A tier name is one word on the line.
std::string OneWord(const char* text) {
  std::string s = text;
  for (char& c : s)
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') c = '_';
  return s;
}

void AppendFormat(std::string& out, const char* format, double value) {
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  if (n > 0) out.append(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

// A gear position, with the fewest decimals (none to four) that hold it to
// 1e-6, so that it reads back as the same position; four when none does.
// Position 0 is written as the tooth count.
void AppendPosition(std::string& out, double position, int32_t teeth) {
  int decimals = 4;
  double scale = 1;
  for (int n = 0; n <= 4; ++n, scale *= 10) {
    if (std::fabs(std::round(position * scale) / scale - position) <= 1e-6) {
      decimals = n;
      break;
    }
  }
  double value = std::round(position * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
  if (value == std::round(value)) decimals = 0;  // 95.99999 is tooth 96
  if (value == 0) value = teeth;
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, " %.*f", decimals, value);
  if (n > 0) out.append(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

}  // namespace

// ---- Reading -------------------------------------------------------------------

namespace {

// One parse over the lines; shared by the file and the memory reader.
bool ReadAscLines(GemDesign& d, AscLineReader& lines, bool forEditing) {
  {
    std::lock_guard lock(d);
    d.geometryValid = 0;
    d.render.ResetForLoad();
    d.info = DesignInfo{};
  }
  d.MakeRoughBlock(4.0);  // sets geometryValid: a failure below clears it
  d.ClearCutPlanes();

  int headers = 0;
  int footers = 0;
  int tierLines = 0;
  GearReading gear;
  std::vector<TierLine> cutLines;
  // A tier line with a number that is not finite (an angle of 1e309, a
  // depth or a position of "inf" or "nan") is a damaged file.
  auto fail = [&d]() {
    d.geometryValid = 0;
    return false;
  };
  std::string line;
  while (lines.ReadLine(line)) {
    StringTokenizer words(line, " ");
    if (!words.HasMoreTokens()) continue;
    const std::string key = words.NextToken();
    if (key == "GemCad") {
      if (NextNumber(words) < static_cast<double>(4.2f)) return fail();
    } else if (key == "g") {
      if (!ParseGear(words.NextToken(), d.gearTeeth, gear.reversed)) return fail();
      gear.location = words.HasMoreTokens() ? std::atof(words.NextToken().c_str()) : 0;
      if (!std::isfinite(gear.location)) return fail();
    } else if (key == "y") {
      d.render.symmetry = words.NextIntToken();
      // "y 8 y": the tiers are mirrored; "y 8 n" or nothing: they are not.
      if (words.HasMoreTokens()) {
        const std::string flag = words.NextToken();
        d.render.mirrored = flag[0] == 'y' || flag[0] == 'Y' ? 1 : 0;
      }
    } else if (key == "I") {
      d.render.refractive_index = static_cast<float>(NextNumber(words));
      if (!std::isfinite(d.render.refractive_index)) d.render.refractive_index = 0;
    } else if (key == "H") {
      if (headers >= 4) continue;
      char* fields[4] = {d.info.title, d.info.header1, d.info.header2, d.info.header3};
      const std::string text = RemainingWords(words);
      std::strncpy(fields[headers], text.c_str(), 256);
      fields[headers][256] = '\0';
      ++headers;
    } else if (key == "F") {
      if (footers >= 4) continue;
      char* fields[4] = {d.info.footer1, d.info.footer2, d.info.footer3, d.info.footer4};
      const std::string text = RemainingWords(words);
      std::strncpy(fields[footers], text.c_str(), 256);
      fields[footers][256] = '\0';
      ++footers;
    } else if (key == "a") {
      if (++tierLines > kMaxTierLines) continue;
      const double angle = words.NextFloatToken();
      const double depth = std::fabs(words.NextFloatToken());
      if (!std::isfinite(angle) || !std::isfinite(depth)) return fail();
      // A negative angle marks a pavilion tier; so does -0, which the writer
      // prints for a culet ("-0.000000").
      const bool pavilion = std::signbit(angle);
      TierLine cut;
      cut.angle = pavilion ? angle + 180 : angle;
      cut.depth = depth;
      const int32_t g = d.gearTeeth > 0 ? d.gearTeeth : 1;
      size_t positions = 0;
      while (words.HasMoreTokens()) {
        const std::string word = words.NextToken();
        if (word[0] == 'n') {
          cut.texts.SetName(words.NextToken().c_str());
        } else if (word[0] == 'G') {
          cut.texts.SetInstructions(RemainingWords(words).c_str());
        } else {
          if (++positions > kMaxTierPositions) continue;
          const double written = std::atof(word.c_str());
          if (!std::isfinite(written)) return fail();
          const double p = gear.Position(written, g);
          const double i = pavilion ? g - p : p;
          const double phi = i * 360.0 / g;
          Vec3d n;
          AnglesToNormal(n, cut.angle, phi);
          d.AddCutPlane(CutPlane{-n, depth, 0});
          cut.indexes.push_back(phi);
        }
      }
      d.Recut(true, true);
      KeepSqueezedFacets(d);
      d.CommitCut(false, true);
      d.ClearCutPlanes();
      if (cut.texts.name[0] != '\0' || cut.texts.instructions[0] != '\0') cutLines.push_back(std::move(cut));
    }
  }

  // Other threads may read a design that is being loaded in place: name,
  // tidy and triangulate under its lock.
  {
    std::lock_guard lock(d);
    // Every commit renamed the tiers: the names read from the file go back to
    // the tiers their lines made (a later line cutting into the same tier
    // gives it its own), and only tiers without one keep a generated name.
    for (const TierLine& cut : cutLines) {
      Tier* tier = TierMadeBy(d.tiers, cut);
      if (tier == nullptr) continue;  // cut away by later lines
      if (cut.texts.name[0] != '\0') tier->SetName(cut.texts.name);
      if (cut.texts.instructions[0] != '\0') tier->SetInstructions(cut.texts.instructions);
    }
    if (forEditing) WeldAndSortForEditing(d);
    FinishLoadedGeometry(d);
  }
  d.geometryValid = 1;
  return true;
}

}  // namespace

bool GemDesign::ReadAsc(const char* path, bool forEditing) {
  std::vector<uint8_t> text;
  if (!ReadRegularFile(path, input_limits::kDesign, text)) return false;
  SetFileBaseName(path);
  AscLineReader lines(text.data(), text.size());
  return ReadAscLines(*this, lines, forEditing);
}

bool GemDesign::ReadAscFromMemory(const uint8_t* data, int size, bool forEditing) {
  if (size < 0 || (data == nullptr && size > 0)) return false;
  AscLineReader lines(data, static_cast<size_t>(size));
  return ReadAscLines(*this, lines, forEditing);
}

// ---- Writing -------------------------------------------------------------------

void GemDesign::WriteAscTierLine(std::string& out, const Tier& tier) const {
  const int32_t g = gearTeeth > 0 ? gearTeeth : 1;
  const float angle = static_cast<float>(tier.angle);
  const bool pavilion = angle >= kCrownSideLimit;
  float printed = angle;
  if (pavilion) {
    printed = angle - 180.0f;
    if (printed > -1e-6f && printed < 1e-6f) printed = -1e-8f;  // a culet, printed as "-0.000000"
  }
  out += 'a';
  AppendFormat(out, " %f", printed);
  AppendFormat(out, " %.08f", tier.depth);

  bool first = true;
  for (const Facet& facet : tier.facets) {
    const double t = (360.0 - facet.index_angle) / (360.0 / g);
    double u = t >= 0 ? g - t : -t;
    if (u == g) u = 0;
    AppendPosition(out, pavilion ? g - u : u, g);
    if (first && tier.name[0] != '\0') {
      out += " n ";
      out += OneWord(tier.name);
    }
    first = false;
  }
  if (tier.instructions[0] != '\0') {
    out += " G ";
    out += OneLine(tier.instructions);
  }
  out += '\n';
}

int GemDesign::WriteAsc(const char* path, const WriterSettings& settings) {
  DesignFileOutput out;
  if (!out.Open(path)) return 1;

  // Triangulating changes the design, which other threads may read.
  std::string text;
  std::unique_lock lock(*this);
  BuildTriangles();
  Measure();
  const bool empty = triangles.empty();
  if (!empty) {
    char line[320];
    text += "GemCad 5.0\n";
    std::snprintf(line, sizeof line, "g %d 0.0\n", gearTeeth);
    text += line;
    std::snprintf(line, sizeof line, "y %d %c\n", settings.wheel.symmetry, settings.wheel.Mirrored() ? 'y' : 'n');
    text += line;
    AppendFormat(text, "I %0.02f\n", settings.renderView.refractiveIndex);
    for (const char* h : {info.title, info.header1, info.header2, info.header3})
      if (h[0] != '\0') text += "H " + OneLine(h) + "\n";
    for (const Tier& tier : tiers)
      if (tier.angle >= kCrownSideLimit) WriteAscTierLine(text, tier);
    for (const Tier& tier : tiers)
      if (!(tier.angle >= kCrownSideLimit)) WriteAscTierLine(text, tier);
    for (const char* f : {info.footer1, info.footer2, info.footer3, info.footer4})
      if (f[0] != '\0') text += "F " + OneLine(f) + "\n";
  }
  lock.unlock();

  if (empty) return out.CommitEmptyUnlessPresent() ? 16 : 1;
  out.Write(text);
  return out.Commit() ? 0 : 1;
}
