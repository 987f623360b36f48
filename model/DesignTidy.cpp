// Tier and vertex tidying run after geometry has been built.

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>

#include "model/GemDesign.h"

// ---- Tiers and facet order -------------------------------------------------

void GemDesign::AddTier(Tier& tier) {
  tier.UpdateDepth();
  tiers.push_back(tier);
}

void GemDesign::SortFacetsByIndex(Tier& tier) {
  std::sort(tier.facets.begin(), tier.facets.end(),
            [](const Facet& a, const Facet& b) { return CompareFacetIndex(a, b) < 0; });
}

void GemDesign::SortTierFacets(uint32_t position) {
  if (position >= tiers.size() || tiers[position].facets.empty()) return;
  SortFacetsByIndex(tiers[position]);
}

void GemDesign::RenumberTiers() {
  uint32_t number = 1;
  for (Tier& tier : tiers) tier.number = number++;
}

void GemDesign::RemoveDuplicateFacets(Tier& tier) {
  std::vector<Facet>& facets = tier.facets;
  if (facets.size() < 2) return;
  for (size_t i = 0; i < facets.size(); ++i) {
    const double index = facets[i].index_angle;
    size_t w = i + 1;
    for (size_t j = i + 1; j < facets.size(); ++j) {
      const double x = facets[j].index_angle;
      const bool duplicate = x - 0.001 < index && index < x + 0.001;
      if (!duplicate) {
        if (w != j) facets[w] = std::move(facets[j]);
        ++w;
      }
    }
    facets.resize(w);
  }
}

// ---- Vertices --------------------------------------------------------------

namespace {

// Welds by scanning every point against every other: the reference form,
// used when a grid cannot hold the coordinates safely.
void WeldByScan(std::vector<Vec3d>& points, double rSq) {
  std::vector<uint32_t> near;
  Vec3d sum;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    // v's current position: it may already have moved to an earlier mean.
    const Vec3d v = points[i];
    near.clear();
    sum = {};
    for (size_t j = 0; j < n; ++j) {
      if (DistanceSq(points[j], v) < rSq) {
        near.push_back(static_cast<uint32_t>(j));
        sum = sum + points[j];
      }
    }
    if (near.size() < 2) continue;  // only v itself: its mean is v
    const double count = static_cast<double>(near.size());
    const Vec3d mean = {sum.x / count, sum.y / count, sum.z / count};
    // The points are moved in order, each tested against v where v stands
    // at that moment: up to v itself against v, after it against the mean
    // that v has moved to.
    for (uint32_t j : near) {
      if (j > i) break;
      points[j] = mean;
    }
    for (size_t j = i + 1; j < n; ++j)
      if (DistanceSq(points[j], mean) < rSq) points[j] = mean;
  }
}

// Grid cell coordinates; the callers keep them within +-1e8, so they fit.
struct Cell {
  int32_t x, y, z;
  bool operator==(const Cell&) const = default;
};

// Open-addressing table from grid cells to linked lists of point indexes
// (`next` links the points of one cell), sized once for all the points.
class CellTable {
 public:
  explicit CellTable(size_t points) : next_(points, -1) {
    size_t size = 16;
    while (size < points * 2) size *= 2;
    slots_.resize(size);
    mask_ = size - 1;
  }

  // Head of the cell's list, -1 when the cell holds no point.
  int32_t Head(const Cell& c) const {
    for (size_t i = Hash(c) & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.head == kUnused) return -1;
      if (s.cell == c) return s.head;
    }
  }
  int32_t Next(int32_t point) const { return next_[static_cast<size_t>(point)]; }

  void Insert(const Cell& c, int32_t point) {
    Slot& s = Find(c);
    next_[static_cast<size_t>(point)] = s.head;
    s.head = point;
  }
  void Remove(const Cell& c, int32_t point) {
    Slot& s = Find(c);
    int32_t* link = &s.head;
    while (*link != point) link = &next_[static_cast<size_t>(*link)];
    *link = next_[static_cast<size_t>(point)];
  }

 private:
  static constexpr int32_t kUnused = INT32_MIN;  // slot never claimed (-1: claimed, empty list)
  struct Slot {
    Cell cell{};
    int32_t head = kUnused;
  };

  static size_t Hash(const Cell& c) {
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(c.x)) * 0x9E3779B97F4A7C15ull +
                 static_cast<uint64_t>(static_cast<uint32_t>(c.y)) * 0xC2B2AE3D27D4EB4Full +
                 static_cast<uint64_t>(static_cast<uint32_t>(c.z)) * 0x165667B19E3779F9ull;
    // Final mix so that neighbouring cells spread over the whole table.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
  }
  // The cell's slot, claimed when new. Cells that empty keep their slot, so
  // at most one slot per point plus one per move is ever claimed.
  Slot& Find(const Cell& c) {
    for (size_t i = Hash(c) & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.head == kUnused) {
        if (++used_ * 2 > slots_.size()) {
          Grow();
          return Find(c);
        }
        s.cell = c;
        s.head = -1;
        return s;
      }
      if (s.cell == c) return s;
    }
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    used_ = 0;
    for (const Slot& s : old)
      if (s.head != kUnused) Find(s.cell).head = s.head;
  }

  std::vector<Slot> slots_;
  std::vector<int32_t> next_;
  size_t mask_ = 0;
  size_t used_ = 0;
};

// The same result as WeldByScan, finding each point's neighbours in a grid:
// every point closer than the tolerance to v (or to the mean v moves to)
// lies in a cell that the box v +- reach (mean +- reach) touches, one or two
// cells per axis, the cells being four reaches wide. Neighbours are summed
// in point order, as the scan does, so the means are bit-identical.
void WeldByGrid(std::vector<Vec3d>& points, double rSq, double reach, double cellSize) {
  const double inv = 1.0 / cellSize;
  auto index = [inv](double v) {
    const double f = v * inv;  // within +-1e8 here, so the cast is defined
    const int32_t i = static_cast<int32_t>(f);
    return f < i ? i - 1 : i;  // floor without a library call
  };
  auto cellOf = [&index](const Vec3d& p) { return Cell{index(p.x), index(p.y), index(p.z)}; };
  const size_t n = points.size();
  CellTable table(n);
  std::vector<Cell> cells(n);
  for (size_t j = 0; j < n; ++j) {
    cells[j] = cellOf(points[j]);
    table.Insert(cells[j], static_cast<int32_t>(j));
  }

  // The cells that the box centre +- reach touches.
  struct CellRange {
    int32_t x0, x1, y0, y1, z0, z1;
    bool operator==(const CellRange&) const = default;
  };
  auto rangeOf = [&index, reach](const Vec3d& c) {
    return CellRange{index(c.x - reach), index(c.x + reach), index(c.y - reach),
                     index(c.y + reach), index(c.z - reach), index(c.z + reach)};
  };
  // Every point held by the cells of the range.
  auto gather = [&table](const CellRange& r, std::vector<uint32_t>& out) {
    out.clear();
    for (int32_t x = r.x0; x <= r.x1; ++x)
      for (int32_t y = r.y0; y <= r.y1; ++y)
        for (int32_t z = r.z0; z <= r.z1; ++z)
          for (int32_t j = table.Head(Cell{x, y, z}); j >= 0; j = table.Next(j))
            out.push_back(static_cast<uint32_t>(j));
  };

  std::vector<uint32_t> candidates;
  std::vector<uint32_t> near;
  std::vector<uint32_t> moving;
  for (size_t i = 0; i < n; ++i) {
    const Vec3d v = points[i];
    const CellRange around = rangeOf(v);
    gather(around, candidates);
    near.clear();
    for (uint32_t j : candidates)
      if (DistanceSq(points[j], v) < rSq) near.push_back(j);
    if (near.size() < 2) continue;
    std::sort(near.begin(), near.end());
    Vec3d sum{};
    for (uint32_t j : near) sum = sum + points[j];
    const double count = static_cast<double>(near.size());
    const Vec3d mean = {sum.x / count, sum.y / count, sum.z / count};
    // As in the scan: the points up to v are tested against v, the later
    // ones against the mean that v has moved to.
    moving.clear();
    for (uint32_t j : near)
      if (j <= i || mean == v) moving.push_back(j);
    if (!(mean == v)) {
      const CellRange meanRange = rangeOf(mean);
      if (!(meanRange == around)) gather(meanRange, candidates);
      for (uint32_t j : candidates)
        if (j > i && DistanceSq(points[j], mean) < rSq) moving.push_back(j);
    }
    const Cell to = cellOf(mean);
    for (uint32_t j : moving) {
      points[j] = mean;
      if (cells[j] == to) continue;
      table.Remove(cells[j], static_cast<int32_t>(j));
      table.Insert(to, static_cast<int32_t>(j));
      cells[j] = to;
    }
  }
}

}  // namespace

void GemDesign::WeldVertices(double tolerance) {
  // Work on a flat copy of every point, in tier, facet and point order, and
  // write it back at the end.
  std::vector<Vec3d> points;
  double extent = 0;
  bool finite = true;
  for (const Tier& tier : tiers)
    for (const Facet& facet : tier.facets)
      for (const Vec3d& p : facet.polygon) {
        points.push_back(p);
        for (double c : {p.x, p.y, p.z}) {
          if (!std::isfinite(c)) finite = false;
          else extent = std::max(extent, std::fabs(c));
        }
      }

  const double rSq = tolerance * tolerance;
  if (rSq > 0 && !points.empty()) {
    // The search box reaches 1e-6 beyond the tolerance to cover the rounding
    // of the cell index; beyond 1e8 cells per coordinate (or with non-finite
    // points, or too many for the table's indexes) that margin no longer
    // holds and the plain scan is used.
    const double reach = std::sqrt(rSq) * 1.000001;
    const double cellSize = 4 * reach;
    if (finite && std::isfinite(cellSize) && extent / cellSize < 1e8 && points.size() < 0x7FFFFFFF)
      WeldByGrid(points, rSq, reach, cellSize);
    else
      WeldByScan(points, rSq);
  }

  size_t k = 0;
  for (Tier& tier : tiers) {
    for (Facet& facet : tier.facets) {
      for (Vec3d& p : facet.polygon) p = points[k++];
      // Welding can make points of a facet equal; drop the later repeats,
      // but leave triangles (and smaller) whole.
      std::vector<Vec3d>& poly = facet.polygon;
      if (poly.size() < 4) continue;
      for (size_t i = 0; i < poly.size(); ++i) {
        size_t w = i + 1;
        for (size_t j = i + 1; j < poly.size(); ++j)
          if (!(poly[j] == poly[i])) poly[w++] = poly[j];
        poly.resize(w);
      }
    }
  }
}

void GemDesign::CentreVertically() {
  if (tiers.empty()) return;
  double zmin = 100;
  double zmax = -100;
  for (const Tier& tier : tiers)
    for (const Facet& facet : tier.facets)
      for (const Vec3d& p : facet.polygon) {
        if (p.z < zmin) zmin = p.z;
        if (p.z > zmax) zmax = p.z;
      }
  const double mid = zmin + (zmax - zmin) * 0.5;
  for (Tier& tier : tiers) {
    if (tier.facets.empty()) continue;
    const Vec3d& n = tier.facets[0].normal;
    tier.depth = tier.depth * (n.x * n.x + n.y * n.y + n.z * n.z) - mid * n.z;
  }
  for (Tier& tier : tiers)
    for (Facet& facet : tier.facets)
      for (Vec3d& p : facet.polygon) p.z -= mid;
}

void GemDesign::NormalizeSize() {
  double m = 0;
  bool finite = true;
  for (const Tier& tier : tiers)
    for (const Facet& facet : tier.facets)
      for (const Vec3d& p : facet.polygon)
        for (double c : {p.x, p.y, p.z}) {
          const double a = std::fabs(c);
          if (!std::isfinite(a)) finite = false;
          if (a > m) m = a;
        }
  // Without a finite, non-zero extent there is no scale to take: 1 / m would
  // turn every coordinate into NaN or infinity.
  if (!finite || m == 0) return;
  const double scale = 1.0 / m;
  for (Tier& tier : tiers) {
    tier.depth *= scale;
    for (Facet& facet : tier.facets)
      for (Vec3d& p : facet.polygon) p = p * scale;
  }
}
