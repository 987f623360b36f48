#include "model/MeshSeams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>

namespace {

// Holes left by dropped slivers close along edges shorter than this.
constexpr double kHoleSpan = 0.005;

// Union-find over corner numbers, with path halving.
int32_t Root(std::vector<int32_t>& parent, int32_t i) {
  while (parent[static_cast<size_t>(i)] != i) {
    parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
    i = parent[static_cast<size_t>(i)];
  }
  return i;
}

// The polygon as closed loops without repeated corners: consecutive repeats
// collapse (an edge shrunk to nothing), and a corner met again closes the
// loop since its first visit, which is split off. Loops of fewer than 3
// corners are dropped.
void SplitIntoLoops(const std::vector<Vec3d>& polygon, std::vector<std::vector<Vec3d>>& loops) {
  loops.clear();
  std::vector<Vec3d> path;
  for (const Vec3d& p : polygon) {
    auto at = std::find(path.begin(), path.end(), p);
    if (at == path.end()) {
      path.push_back(p);
      continue;
    }
    // p closes the loop from its first visit; p itself stays on the path.
    std::vector<Vec3d> loop(at, path.end());
    path.erase(at + 1, path.end());
    if (loop.size() >= 3) loops.push_back(std::move(loop));
  }
  if (path.size() >= 3) loops.push_back(std::move(path));
}

bool HasRepeatedCorner(const std::vector<Vec3d>& polygon) {
  for (size_t i = 0; i < polygon.size(); ++i)
    for (size_t j = i + 1; j < polygon.size(); ++j)
      if (polygon[i] == polygon[j]) return true;
  return false;
}

// The directed polygon edges of the visible tiers between corner ids
// (equal corners share one id), and which of them have no partner running
// the other way.
class EdgeTable {
 public:
  explicit EdgeTable(const std::vector<Tier>& tiers) {
    for (const Tier& tier : tiers) {
      if (!tier.visible) continue;
      for (const Facet& facet : tier.facets)
        for (const Vec3d& p : facet.polygon) corners_.push_back(p);
    }
    std::sort(corners_.begin(), corners_.end(), Less);
    corners_.erase(std::unique(corners_.begin(), corners_.end()), corners_.end());
    Rebuild(tiers);
  }

  // Corner ids stay valid while polygons only gain corners already present.
  void Rebuild(const std::vector<Tier>& tiers) {
    edges_.clear();
    for (const Tier& tier : tiers) {
      if (!tier.visible) continue;
      for (const Facet& facet : tier.facets) {
        const size_t n = facet.polygon.size();
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) edges_.push_back({Id(facet.polygon[i]), Id(facet.polygon[(i + 1) % n])});
      }
    }
    std::sort(edges_.begin(), edges_.end());
  }

  int32_t Id(const Vec3d& p) const {
    return static_cast<int32_t>(std::lower_bound(corners_.begin(), corners_.end(), p, Less) - corners_.begin());
  }
  const Vec3d& Corner(int32_t id) const { return corners_[static_cast<size_t>(id)]; }
  size_t CornerCount() const { return corners_.size(); }
  bool Paired(int32_t from, int32_t to) const { return std::binary_search(edges_.begin(), edges_.end(), Edge{to, from}); }

  // Every unpaired edge, as (from, to).
  std::vector<std::pair<int32_t, int32_t>> Unpaired() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const Edge& e : edges_)
      if (!Paired(e.from, e.to)) out.push_back({e.from, e.to});
    return out;
  }

 private:
  struct Edge {
    int32_t from, to;
    bool operator<(const Edge& o) const { return from != o.from ? from < o.from : to < o.to; }
  };
  static bool Less(const Vec3d& a, const Vec3d& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  }

  std::vector<Vec3d> corners_;
  std::vector<Edge> edges_;
};

// Where a cut crossed edges almost parallel to its plane, facets on either
// side of an edge can end up with corners a little apart along it: one
// facet's edge runs past a corner of its neighbour (a T-junction). Every
// corner of an unpaired edge that lies on another unpaired edge (within the
// tolerance of the segment, away from its ends) is inserted into that edge,
// in order along it.
void InsertCornersOnEdges(std::vector<Tier>& tiers, const EdgeTable& table,
                          const std::vector<int32_t>& loose, double tolerance) {
  const double tolSq = tolerance * tolerance;
  std::vector<std::pair<double, Vec3d>> inserts;
  for (Tier& tier : tiers) {
    if (!tier.visible) continue;
    for (Facet& facet : tier.facets) {
      std::vector<Vec3d>& poly = facet.polygon;
      if (poly.size() < 3) continue;
      for (size_t i = 0; i < poly.size(); ++i) {
        const Vec3d a = poly[i];
        const Vec3d b = poly[(i + 1) % poly.size()];
        const int32_t ia = table.Id(a), ib = table.Id(b);
        if (table.Paired(ia, ib)) continue;
        const Vec3d ab = b - a;
        const double lengthSq = LengthSq(ab);
        if (!(lengthSq > 0)) continue;
        inserts.clear();
        for (int32_t v : loose) {
          if (v == ia || v == ib) continue;
          const Vec3d& p = table.Corner(v);
          const double t = Dot(p - a, ab) / lengthSq;
          if (!(t > 0 && t < 1) || !(DistanceSq(a + ab * t, p) < tolSq)) continue;
          if (std::find(poly.begin(), poly.end(), p) != poly.end()) continue;
          inserts.push_back({t, p});
        }
        if (inserts.empty()) continue;
        std::sort(inserts.begin(), inserts.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (size_t k = 0; k < inserts.size(); ++k)
          poly.insert(poly.begin() + static_cast<std::ptrdiff_t>(i + 1 + k), inserts[k].second);
        i += inserts.size();
      }
    }
  }
}

// A facet that a cut shrank below the smallest area it keeps is dropped,
// and leaves a hole in the stone: small, or long and thin. Each hole (the
// unpaired edges joined end to end into a loop) closes by merging its
// corners along its shortest edges, one edge at a time, until it is a
// single edge run both ways; a hole whose next shortest edge is `span` or
// longer is left as it is.
void CollapseHoles(std::vector<Tier>& tiers, const EdgeTable& table,
                   const std::vector<std::pair<int32_t, int32_t>>& unpaired, double span) {
  const size_t corners = table.CornerCount();
  std::vector<int32_t> next(corners, -1);
  std::vector<uint8_t> forks(corners, 0);  // more than one unpaired edge leaves the corner
  for (const auto& [from, to] : unpaired) {
    if (next[static_cast<size_t>(from)] >= 0) forks[static_cast<size_t>(from)] = 1;
    next[static_cast<size_t>(from)] = to;
  }
  // Where every corner of a merged group goes.
  std::vector<int32_t> parent(corners);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<Vec3d> moved(corners);
  for (size_t v = 0; v < corners; ++v) moved[v] = table.Corner(static_cast<int32_t>(v));

  std::vector<uint8_t> seen(corners, 0);
  std::vector<int32_t> loop;
  for (const auto& edge : unpaired) {
    const int32_t start = edge.first;
    if (seen[static_cast<size_t>(start)]) continue;
    loop.clear();
    bool simple = true;
    for (int32_t v = start; v >= 0 && !seen[static_cast<size_t>(v)]; v = next[static_cast<size_t>(v)]) {
      seen[static_cast<size_t>(v)] = 1;
      simple = simple && !forks[static_cast<size_t>(v)];
      loop.push_back(v);
    }
    if (!simple || loop.size() < 3 || next[static_cast<size_t>(loop.back())] != start) continue;
    while (loop.size() > 2) {
      size_t shortest = 0;
      double best = 1e300;
      for (size_t i = 0; i < loop.size(); ++i) {
        const double d = DistanceSq(moved[static_cast<size_t>(loop[i])], moved[static_cast<size_t>(loop[(i + 1) % loop.size()])]);
        if (d < best) {
          best = d;
          shortest = i;
        }
      }
      if (!(best < span * span)) break;
      const int32_t a = loop[shortest];
      const int32_t b = loop[(shortest + 1) % loop.size()];
      const Vec3d mid = (moved[static_cast<size_t>(a)] + moved[static_cast<size_t>(b)]) * 0.5;
      parent[static_cast<size_t>(b)] = a;
      moved[static_cast<size_t>(a)] = mid;
      loop.erase(loop.begin() + static_cast<std::ptrdiff_t>((shortest + 1) % loop.size()));
    }
  }

  for (Tier& tier : tiers) {
    if (!tier.visible) continue;
    for (Facet& facet : tier.facets)
      for (Vec3d& p : facet.polygon) {
        const int32_t id = table.Id(p);
        if (static_cast<size_t>(id) >= corners || !(table.Corner(id) == p)) continue;
        p = moved[static_cast<size_t>(Root(parent, id))];
      }
  }
}

// Ids of the corners of the visible tiers in gathering order, equal
// corners sharing one.
void CornerIdsByPosition(const std::vector<Tier>& tiers, std::vector<int32_t>& ids) {
  EdgeTable table(tiers);
  ids.clear();
  for (const Tier& tier : tiers) {
    if (!tier.visible) continue;
    for (const Facet& facet : tier.facets)
      for (const Vec3d& p : facet.polygon) ids.push_back(table.Id(p));
  }
}

// A corner that only two facets share lies on their common edge, in line
// with its neighbours there: fanned from a corner next to it, each facet
// would get a flat triangle, the two back to back on one edge with the
// facets' own triangles. Both facets lose it, which leaves the edge whole.
// `ids` names the corners in gathering order.
void DropCornersOfTwoFacets(std::vector<Tier>& tiers, const std::vector<int32_t>& ids) {
  std::vector<int32_t> uses(ids.size(), 0);
  for (int32_t id : ids) ++uses[static_cast<size_t>(id)];
  if (std::find(uses.begin(), uses.end(), 2) == uses.end()) return;
  // A facet left with fewer than 3 corners keeps them, and so does the
  // other facet, so that both still run the same edge.
  size_t c = 0;
  for (const Tier& tier : tiers) {
    if (!tier.visible) continue;
    for (const Facet& facet : tier.facets) {
      const size_t n = facet.polygon.size();
      size_t dropped = 0;
      for (size_t i = 0; i < n; ++i) dropped += uses[static_cast<size_t>(ids[c + i])] == 2 ? 1 : 0;
      if (dropped > 0 && n - dropped < 3)
        for (size_t i = 0; i < n; ++i)
          if (uses[static_cast<size_t>(ids[c + i])] == 2) uses[static_cast<size_t>(ids[c + i])] = -2;
      c += n;
    }
  }
  c = 0;
  for (Tier& tier : tiers) {
    if (!tier.visible) continue;
    for (Facet& facet : tier.facets) {
      std::vector<Vec3d>& poly = facet.polygon;
      const size_t n = poly.size();
      size_t w = 0;
      for (size_t i = 0; i < n; ++i)
        if (uses[static_cast<size_t>(ids[c + i])] != 2) poly[w++] = poly[i];
      poly.resize(w);
      c += n;
    }
  }
}

// Mends what facet-by-facet clipping left open (see the two steps above).
void MendOpenEdges(std::vector<Tier>& tiers, double tolerance, double holeSpan) {
  EdgeTable table(tiers);
  std::vector<std::pair<int32_t, int32_t>> unpaired = table.Unpaired();
  if (unpaired.empty()) return;
  std::vector<int32_t> loose;
  for (const auto& [from, to] : unpaired) {
    loose.push_back(from);
    loose.push_back(to);
  }
  std::sort(loose.begin(), loose.end());
  loose.erase(std::unique(loose.begin(), loose.end()), loose.end());
  InsertCornersOnEdges(tiers, table, loose, tolerance);
  table.Rebuild(tiers);
  unpaired = table.Unpaired();
  if (!unpaired.empty()) CollapseHoles(tiers, table, unpaired, holeSpan);
}

// True when every polygon edge of the visible tiers has one partner running
// the other way, corners being told apart by their group in `parent` (in
// the order CloseSeams gathered them), where every group is one point.
bool AllEdgesPaired(const std::vector<Tier>& tiers, std::vector<int32_t>& parent) {
  // The directed edges as (from, to) keys in an open-addressing set: each
  // must be there once, and so must its partner.
  std::vector<uint64_t> edges;
  size_t c = 0;
  for (const Tier& tier : tiers) {
    if (!tier.visible) continue;
    for (const Facet& facet : tier.facets) {
      const size_t n = facet.polygon.size();
      for (size_t i = 0; n >= 3 && i < n; ++i) {
        const uint64_t a = static_cast<uint32_t>(Root(parent, static_cast<int32_t>(c + i)));
        const uint64_t b = static_cast<uint32_t>(Root(parent, static_cast<int32_t>(c + (i + 1) % n)));
        edges.push_back(a << 32 | b);
      }
      c += n;
    }
  }
  size_t size = 16;
  while (size < 2 * edges.size()) size <<= 1;
  constexpr uint64_t kEmpty = ~uint64_t{0};
  std::vector<uint64_t> set(size, kEmpty);
  auto slot = [&set, size](uint64_t key) {
    uint64_t h = key * 0x9E3779B97F4A7C15ull;
    size_t at = static_cast<size_t>(h ^ (h >> 31)) & (size - 1);
    while (set[at] != kEmpty && set[at] != key) at = (at + 1) & (size - 1);
    return at;
  };
  for (uint64_t e : edges) {
    const size_t at = slot(e);
    if (set[at] == e) return false;  // the same edge twice in one direction
    set[at] = e;
  }
  for (uint64_t e : edges) {
    const uint64_t back = e << 32 | e >> 32;
    if (set[slot(back)] != back) return false;
  }
  return true;
}

}  // namespace

void CloseSeams(std::vector<Tier>& tiers, double tolerance) {
  std::vector<Vec3d*> corners;
  for (Tier& tier : tiers) {
    if (!tier.visible) continue;
    for (Facet& facet : tier.facets)
      for (Vec3d& p : facet.polygon) {
        // Corners that are not numbers have no order to sort them by nor a
        // distance to merge them at: such a stone is left as it is.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
        corners.push_back(&p);
      }
  }

  // Copies of one corner join one group first, found through a hash of the
  // position. Then distinct corners closer than the tolerance join, found by
  // a sweep along x over one copy of each.
  const size_t n = corners.size();
  std::vector<int32_t> parent(n);
  std::vector<std::pair<double, int32_t>> distinct;  // (x, first copy)
  {
    size_t size = 16;
    while (size < 2 * n) size <<= 1;
    std::vector<int32_t> slots(size, -1);
    auto bits = [](double v) {
      uint64_t b;
      v = v == 0 ? 0.0 : v;  // -0 and 0 are one corner
      std::memcpy(&b, &v, sizeof b);
      return b;
    };
    for (size_t i = 0; i < n; ++i) {
      const Vec3d& p = *corners[i];
      uint64_t h = bits(p.x) * 0x9E3779B97F4A7C15ull ^ bits(p.y) * 0xC2B2AE3D27D4EB4Full ^ bits(p.z) * 0x165667B19E3779F9ull;
      h ^= h >> 29;
      size_t at = static_cast<size_t>(h) & (size - 1);
      while (slots[at] >= 0 && !(*corners[static_cast<size_t>(slots[at])] == p)) at = (at + 1) & (size - 1);
      if (slots[at] < 0) {
        slots[at] = static_cast<int32_t>(i);
        distinct.push_back({p.x, static_cast<int32_t>(i)});
      }
      parent[i] = slots[at];
    }
  }
  std::sort(distinct.begin(), distinct.end());
  const double tolSq = tolerance * tolerance;
  bool merged = false;
  for (size_t u = 0; u < distinct.size(); ++u) {
    const Vec3d& a = *corners[static_cast<size_t>(distinct[u].second)];
    for (size_t v = u + 1; v < distinct.size() && distinct[v].first - distinct[u].first < tolerance; ++v) {
      const Vec3d& b = *corners[static_cast<size_t>(distinct[v].second)];
      if (!(DistanceSq(a, b) < tolSq)) continue;
      const int32_t ra = Root(parent, distinct[u].second), rb = Root(parent, distinct[v].second);
      if (ra != rb) parent[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
      merged = true;
    }
  }

  if (merged) {
    // Each group holding distinct corners moves to their mean, summed in
    // corner order; groups of copies of one corner stay as they are.
    std::vector<Vec3d> sum(n);
    std::vector<int32_t> count(n, 0);
    std::vector<uint8_t> moves(n, 0);
    for (size_t i = 0; i < n; ++i) {
      const size_t r = static_cast<size_t>(Root(parent, static_cast<int32_t>(i)));
      if (!(*corners[i] == *corners[r])) moves[r] = 1;
      sum[r] = sum[r] + *corners[i];
      ++count[r];
    }
    for (size_t i = 0; i < n; ++i) {
      const size_t r = static_cast<size_t>(Root(parent, static_cast<int32_t>(i)));
      if (!moves[r]) continue;
      const double c = count[r];
      *corners[i] = {sum[r].x / c, sum[r].y / c, sum[r].z / c};
    }
  }

  // The groups now stand for the corners: a closed stone (the usual case)
  // is told apart cheaply, and only an open one is looked at closely.
  std::vector<int32_t> ids(n);
  if (AllEdgesPaired(tiers, parent)) {
    for (size_t i = 0; i < n; ++i) ids[i] = Root(parent, static_cast<int32_t>(i));
  } else {
    MendOpenEdges(tiers, tolerance, kHoleSpan);
    CornerIdsByPosition(tiers, ids);
  }
  DropCornersOfTwoFacets(tiers, ids);

  // Repeated corners: from this merge, or left by welding (which keeps
  // triangles whole).
  std::vector<std::vector<Vec3d>> loops;
  for (size_t t = 0; t < tiers.size();) {
    Tier& tier = tiers[t];
    if (!tier.visible) {
      ++t;
      continue;
    }
    bool changed = false;
    for (size_t f = 0; f < tier.facets.size();) {
      Facet& facet = tier.facets[f];
      if (facet.polygon.empty() || !HasRepeatedCorner(facet.polygon)) {
        ++f;
        continue;
      }
      changed = true;
      SplitIntoLoops(facet.polygon, loops);
      if (loops.empty()) {
        if (tier.guide) {
          facet.polygon.clear();
          ++f;
        } else {
          tier.facets.erase(tier.facets.begin() + static_cast<std::ptrdiff_t>(f));
        }
        continue;
      }
      facet.polygon = std::move(loops[0]);
      for (size_t k = 1; k < loops.size(); ++k) {
        Facet piece = tier.facets[f];
        piece.polygon = std::move(loops[k]);
        tier.facets.insert(tier.facets.begin() + static_cast<std::ptrdiff_t>(f + k), std::move(piece));
      }
      f += loops.size();
    }
    if (changed && tier.facets.empty() && !tier.guide)
      tiers.erase(tiers.begin() + static_cast<std::ptrdiff_t>(t));
    else
      ++t;
  }
}
