// Triangle-mesh exports of the visible tiers: ASCII STL, Wavefront OBJ and
// DXF (AC1006) with one 3DFACE per triangle.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "model/DesignFileOutput.h"
#include "model/GemDesign.h"

namespace {

// Triangulates and measures the design under its lock (other threads may be
// reading it) and hands out a copy of its triangles for writing.
std::vector<Triangle> TrianglesForExport(GemDesign& d) {
  std::lock_guard lock(d);
  d.BuildTriangles();
  d.Measure();
  return d.triangles;
}

// The centre the exports measure "outward" from: the mean of the triangle
// corners, inside any convex stone (the origin is inside only while the
// stone is centred on it, and a design cut without centring need not be).
Vec3f CentreOf(const std::vector<Triangle>& list) {
  double x = 0, y = 0, z = 0;
  for (const Triangle& t : list)
    for (const Vec3f& c : t.corners) {
      x += c.x;
      y += c.y;
      z += c.z;
    }
  const double n = 3.0 * static_cast<double>(list.size());
  return n > 0 ? Vec3f{static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n)} : Vec3f{};
}

// A triangle as the exports write it: its normal, reversed when it points
// towards the centre at its first corner, and its corners in the order that
// runs counter-clockwise about that normal (the right-hand rule STL, OBJ and
// DXF readers expect). Triangles run counter-clockwise about their facet's
// normal, so a reversed normal reverses the corners too. Computed here
// rather than written into the design.
struct OutwardTriangle {
  Vec3f normal;
  const Vec3f* corners[3];
};

OutwardTriangle Outward(const Triangle& t, const Vec3f& centre) {
  const Vec3f a = t.corners[0] - centre;
  if (LengthSq(a) > LengthSq(a + t.normal)) return {-t.normal, {&t.corners[0], &t.corners[2], &t.corners[1]}};
  return {t.normal, {&t.corners[0], &t.corners[1], &t.corners[2]}};
}

double Wide(float v) { return static_cast<double>(v); }

}  // namespace

int GemDesign::ExportStl(const char* path) {
  DesignFileOutput out;
  if (!out.Open(path)) return 1;
  const std::vector<Triangle> list = TrianglesForExport(*this);
  if (list.empty()) return out.CommitEmptyUnlessPresent() ? 16 : 1;
  const Vec3f centre = CentreOf(list);

  out.Print("solid gem\n");
  for (const Triangle& t : list) {
    const OutwardTriangle o = Outward(t, centre);
    const Vec3f& n = o.normal;
    const Vec3f& a = *o.corners[0];
    const Vec3f& b = *o.corners[1];
    const Vec3f& c = *o.corners[2];
    out.Print(
        " facet normal %.6e %.6e %.6e\n  outer loop\n   vertex %.6e %.6e %.6e\n   vertex %.6e %.6e %.6e\n"
        "   vertex %.6e %.6e %.6e\n  endloop\n endfacet\n",
        Wide(n.x), Wide(n.y), Wide(n.z), Wide(a.x), Wide(a.y), Wide(a.z), Wide(b.x), Wide(b.y), Wide(b.z),
        Wide(c.x), Wide(c.y), Wide(c.z));
  }
  out.Print("endsolid gem\n");
  return out.Commit() ? 0 : 1;
}

namespace {

// Corners are shared when all three single-precision coordinates compare
// equal (so 0 and -0 are one corner, and a corner with a NaN is never
// shared). The hash treats -0 as 0 to agree with that.
struct CornerHash {
  size_t operator()(const Vec3f& v) const {
    uint32_t bits[3];
    const float c[3] = {v.x == 0 ? 0.0f : v.x, v.y == 0 ? 0.0f : v.y, v.z == 0 ? 0.0f : v.z};
    std::memcpy(bits, c, sizeof bits);
    uint64_t h = bits[0] * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) + bits[1] * 0xC2B2AE3D27D4EB4Full;
    h ^= (h >> 31) + bits[2] * 0x165667B19E3779F9ull;
    return static_cast<size_t>(h ^ (h >> 32));
  }
};
struct CornerEqual {
  bool operator()(const Vec3f& a, const Vec3f& b) const { return a == b; }
};

bool HasNaN(const Vec3f& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

}  // namespace

int GemDesign::ExportObj(const char* path) {
  DesignFileOutput out;
  if (!out.Open(path)) return 1;
  const std::vector<Triangle> list = TrianglesForExport(*this);
  if (list.empty()) return out.CommitEmptyUnlessPresent() ? 16 : 1;
  const Vec3f centre = CentreOf(list);

  // Each corner gets the index of the first equal corner seen, in the order
  // of first appearance (a hash instead of a linear search: same result).
  std::vector<Vec3f> vertices;
  std::vector<int> faces;
  faces.reserve(list.size() * 3);
  std::unordered_map<Vec3f, int, CornerHash, CornerEqual> seen;
  for (const Triangle& t : list) {
    for (const Vec3f* corner : Outward(t, centre).corners) {
      const Vec3f& c = *corner;
      if (HasNaN(c)) {
        vertices.push_back(c);
        faces.push_back(static_cast<int>(vertices.size()));
        continue;
      }
      auto [it, added] = seen.try_emplace(c, static_cast<int>(vertices.size()) + 1);
      if (added) vertices.push_back(c);
      faces.push_back(it->second);
    }
  }

  char name[kFileBaseNameSize];
  {
    std::lock_guard lock(*this);
    std::memcpy(name, fileBaseName, sizeof name);
  }
  name[sizeof name - 1] = '\0';

  out.Print("# Exported from Brillora\n# \n");
  out.Print("g %s\n\n", name);
  for (const Vec3f& v : vertices) out.Print("v %f %f %f\n", Wide(v.x), Wide(v.y), Wide(v.z));
  out.Print("\n");
  for (size_t i = 0; i + 2 < faces.size(); i += 3) out.Print("f %d %d %d\n", faces[i], faces[i + 1], faces[i + 2]);
  out.Print("\n");
  return out.Commit() ? 0 : 1;
}

int GemDesign::ExportDxf(const char* path) {
  DesignFileOutput out;
  if (!out.Open(path)) return 1;
  const std::vector<Triangle> list = TrianglesForExport(*this);
  if (list.empty()) return out.CommitEmptyUnlessPresent() ? 16 : 1;
  const Vec3f centre = CentreOf(list);

  out.Print("999\nBrillora DXF\n");
  out.Print("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1006\n9\n$INSBASE\n10\n0.0\n20\n0.0\n30\n0.0\n");
  out.Print("9\n$EXTMIN\n10\n-1.0\n20\n-1.0\n30\n-1.0\n9\n$EXTMAX\n10\n1.0\n20\n1.0\n30\n1.0\n0\nENDSEC\n");
  out.Print(
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nCONTINUOUS\n70\n64\n3\nSolid line\n72\n65\n73\n0\n"
      "40\n0.00000\n0\nENDTAB\n");
  out.Print(
      "0\nTABLE\n2\nLAYER\n70\n6\n0\nLAYER\n2\n1\n70\n64\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\nTABLE\n2\nSTYLE\n70\n0\n"
      "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n");
  out.Print("0\nSECTION\n2\nENTITIES\n");
  for (const Triangle& t : list) {
    const OutwardTriangle o = Outward(t, centre);
    const Vec3f& a = *o.corners[0];
    const Vec3f& b = *o.corners[1];
    const Vec3f& c = *o.corners[2];
    // A triangle is a 3DFACE whose fourth corner repeats the third.
    out.Print(
        "0\n3DFACE\n8\n1\n62\n1\n10\n%f\n20\n%f\n30\n%f\n11\n%f\n21\n%f\n31\n%f\n12\n%f\n22\n%f\n32\n%f\n13\n%f\n"
        "23\n%f\n33\n%f\n",
        Wide(a.x), Wide(a.y), Wide(a.z), Wide(b.x), Wide(b.y), Wide(b.z), Wide(c.x), Wide(c.y), Wide(c.z), Wide(c.x),
        Wide(c.y), Wide(c.z));
  }
  out.Print("0\nENDSEC\n0\nEOF\n");
  return out.Commit() ? 0 : 1;
}
