// Render triangles with their GL arrays, and the design's measurements.

#include <cmath>

#include "model/GemDesign.h"

// ---- Triangulation ---------------------------------------------------------

void GemDesign::BuildTriangles() {
  // Starts at 0 because the loops below only raise it, so a design without visible polygons ends
  // with radius 0 and empty arrays.
  boundingRadiusSq = 0;
  triangles.clear();  // keeps its storage for the next preview step

  // Fan every facet of a visible tier from its first point.
  for (const Tier& tier : tiers) {
    if (!tier.visible) continue;
    for (const Facet& facet : tier.facets) {
      const size_t n = facet.polygon.size();
      if (n < 3) continue;
      const Vec3f normal = ToVec3f(facet.normal);
      const Vec3f p0 = ToVec3f(facet.polygon[0]);
      // The outline is convex, so n points give n - 2 triangles that cover it without overlap,
      // wound the same way: four points give (0,1,2) and (0,2,3).
      for (size_t k = 1; k + 1 < n; ++k) {
        Triangle& t = triangles.emplace_back();
        t.corners[0] = p0;
        t.corners[1] = ToVec3f(facet.polygon[k]);
        t.corners[2] = ToVec3f(facet.polygon[k + 1]);
        t.normal = normal;
        t.frosting = facet.frosting;
        t.OctantMask = 0;
        // Accepts normals within about 2.6 degrees of +z, much looser than the table test in
        // Measure.
        t.isTable = normal.z > 0.999f ? 1 : 0;
      }
    }
  }

  const size_t count = triangles.size();
  glPositions.Allocate(count * 9);
  glNormals.Allocate(count * 9);
  glTexCoords.Allocate(count * 6);
  // Taken only after Allocate, which may replace the buffer; Data returns null while an array is
  // absent.
  float* pos = glPositions.Data();
  float* nor = glNormals.Data();
  float* tex = glTexCoords.Data();

  for (Triangle& t : triangles) {
    // Makes Dot(normal, p) + planeOffset zero on the plane, so it is negative when the normal
    // points away from the origin.
    t.planeOffset = -Dot(t.normal, t.corners[0]);
    for (const Vec3f& c : t.corners) {
      *pos++ = c.x;
      *pos++ = c.y;
      *pos++ = c.z;
      *nor++ = t.normal.x;
      *nor++ = t.normal.y;
      *nor++ = t.normal.z;
      *tex++ = kDesignTexCoordU;
      *tex++ = kDesignTexCoordV;
    }
    t.centroid = (t.corners[0] + t.corners[1] + t.corners[2]) * 0.33333f;
    float radiusSq = 0;
    for (const Vec3f& c : t.corners) {
      // Measured from the stored centroid, whose factor is slightly under a third, so the radius
      // matches the centre actually kept.
      const float d = DistanceSq(c, t.centroid);
      if (d > radiusSq) radiusSq = d;
      const float r = LengthSq(c);
      if (r > boundingRadiusSq) boundingRadiusSq = r;
    }
    t.radiusSq = radiusSq;
  }
}

// ---- Measurements ----------------------------------------------------------

namespace {

// The two tests are independent because the first value must be able to replace both starting
// limits.
void Extend(double v, double& lo, double& hi) {
  if (v < lo) lo = v;
  if (v > hi) hi = v;
}

enum class Zone { kGirdle, kPavilion, kCrown };

Zone TierZone(double angle) {
  // Must come before the pavilion test, which would otherwise claim 90 degrees as well.
  if (angle > 89.99999999 && angle < 90.00000001) return Zone::kGirdle;
  if (angle >= 89.99) return Zone::kPavilion;
  return Zone::kCrown;
}

void CountInZone(DesignMeasurements& m, Zone zone, int32_t facets) {
  switch (zone) {
    case Zone::kGirdle:
      m.girdleTiers += 1;
      m.girdleFacets += facets;
      break;
    case Zone::kPavilion:
      m.pavilionTiers += 1;
      m.pavilionFacets += facets;
      break;
    case Zone::kCrown:
      m.crownTiers += 1;
      m.crownFacets += facets;
      break;
  }
}

}  // namespace

void GemDesign::Measure() {
  // Needs the triangles and planeOffsets of a preceding BuildTriangles. Fields not set below stay
  // 0.
  DesignMeasurements m{};
  m.minX = m.minY = 100;
  m.maxX = m.maxY = 0;
  m.tableMinX = m.tableMinY = 100;
  m.tableMaxX = m.tableMaxY = 0;
  m.crownMinZ = m.pavilionMinZ = 100;
  // Heights may all be negative, so the maximum starts far below them; starting at 0 it would
  // never come down.
  m.crownMaxZ = m.pavilionMaxZ = -100;
  // 100 means that no upright edge was found; the ratio then becomes 0.
  double girdle = 100;
  // Outward facets have a negative planeOffset, so dividing by -3 adds positive volume. A cube of
  // half size 1 has 12 triangles of area 2 and offset -1, giving 8.
  double volume = 0;

  // Per-triangle arithmetic in single precision; the float values are
  // compared with the double constants as written.
  for (const Triangle& t : triangles) {
    const Vec3f& c0 = t.corners[0];
    const Vec3f& c1 = t.corners[1];
    const Vec3f& c2 = t.corners[2];
    const Vec3f& n = t.normal;

    // Signed volume of the tetrahedron the triangle forms with the origin.
    volume += (0.5f * Length(Cross(c1 - c0, c2 - c0)) * t.planeOffset) / -3.0f;

    for (const Vec3f& c : t.corners) {
      Extend(c.x, m.minX, m.maxX);
      Extend(c.y, m.minY, m.maxY);
    }

    if (n.z > 0.001) {
      for (const Vec3f& c : t.corners) Extend(c.z, m.crownMinZ, m.crownMaxZ);
    } else if (n.z < -0.001) {
      for (const Vec3f& c : t.corners) Extend(c.z, m.pavilionMinZ, m.pavilionMaxZ);
    } else {
      // A vertical triangle: its first edge that stands straight up gives the
      // girdle thickness there.
      const Vec3f* pairs[3][2] = {{&c0, &c1}, {&c0, &c2}, {&c1, &c2}};
      for (const auto& pair : pairs) {
        const Vec3f& a = *pair[0];
        const Vec3f& b = *pair[1];
        // The diagonal of a fanned girdle facet differs in x or y and is passed over. The thinnest
        // place found sets the girdle.
        if (std::fabs(a.x - b.x) < 0.001 && std::fabs(a.y - b.y) < 0.001) {
          const double dz = std::fabs(a.z - b.z);
          if (dz < girdle) girdle = dz;
          break;
        }
      }
    }

    // n.z is a float, and its neighbours around 1 already fall outside this band, so only exactly
    // 1 passes.
    if (std::fabs(n.x) < 1e-8 && std::fabs(n.y) < 1e-8 && n.z > 0.99999999 && n.z < 1.00000001) {
      for (const Vec3f& c : t.corners) {
        Extend(c.x, m.tableMinX, m.tableMaxX);
        Extend(c.y, m.tableMinY, m.tableMaxY);
      }
    }
  }

  const double dx = m.maxX - m.minX;
  const double dy = m.maxY - m.minY;
  const double w = dx < dy ? dx : dy;
  m.width = w;
  // A flat or empty design has no width to divide by: its ratios stay 0.
  if (w != 0 && std::isfinite(w)) {
    // Extents of 2 by 1.6 give width 1.6 and ratio 1.25.
    m.lengthRatio = (dx > dy ? dx : dy) / w;
    m.pavilionRatio = (m.pavilionMaxZ - m.pavilionMinZ) / w;
    m.crownRatio = (m.crownMaxZ - m.crownMinZ) / w;
    m.heightRatio = (m.crownMaxZ - m.pavilionMinZ) / w;
    m.girdleRatio = girdle == 100 ? 0 : girdle / w;
    const double tdx = m.tableMaxX - m.tableMinX;
    const double tdy = m.tableMaxY - m.tableMinY;
    const double larger = tdx > tdy ? tdx : tdy;
    // Without a table the untouched limits give 0 - 100 = -100, so both table ratios stay 0.
    if (larger > 0) {
      m.tableRatio = larger / w;
      m.tableMinorRatio = (tdx < tdy ? tdx : tdy) / w;
    }
    m.volumeRatio = volume / (w * w * w);
  }

  for (const Tier& tier : tiers) {
    // Counts hidden tiers too, although the triangles measured above come from visible ones only.
    CountInZone(m, TierZone(tier.angle), static_cast<int32_t>(tier.facets.size()));
    if (tier.angle > -1e-8 && tier.angle < 1e-8) m.hasTable = 1;
  }

  // A pending cut on a working copy counts as one more tier.
  if (isWorkingCopy && !cutFacets.empty()) {
    // The first facet decides the zone for the whole cut.
    const double nz = cutFacets[0].normal.z;
    const Zone zone = (nz > -1e-8 && nz < 1e-8) ? Zone::kGirdle : (nz > 0 ? Zone::kCrown : Zone::kPavilion);
    CountInZone(m, zone, static_cast<int32_t>(cutFacets.size()));
    if (nz > 0.99999999 && nz < 1.00000001) m.hasTable = 1;
  }

  measurements = m;
}
