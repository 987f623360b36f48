// The symmetry counts over one set of facet polygons (see SymmetrySearch.h).
//
// Why a certificate holds. Distances are 3-D and between vertex sets
// (Hausdorff: every vertex of either within the distance of one of the
// other); turns and mirrors about the z axis keep them. A facet F of shape C
// lies within C's spread s of C's prototype P turned by F's anchor angle f.
// A partner shape D of C has its prototype Q within m of P turned by -g, so
// F lies within s + m of Q turned by f + g; a member R of D lies within D's
// spread s' of Q turned by its anchor angle r. The turn test by theta
// compares R turned by theta with F: the two turned copies of Q differ by
// the turn d = theta - (f + g - r), which moves a vertex by at most
// 2 rho |sin(d / 2)|, rho bounding the vertices' distance from the axis. So
// when s + s' + m + 2 rho |sin(d / 2)| plus a margin for rounding stays
// below 0.01, every turned vertex of R lies within 0.01 of a vertex of F in
// each coordinate, and F is matched. (D = C with g = 0 and m = 0 is the
// usual partner.) A prototype that maps onto itself turned by some angle
// adds those turns to its members' anchors, with its own residual for each
// turn used.
//
// The mirror test by theta compares R turned by theta with F turned by
// theta and mirrored in x, which is R against F mirrored in the line at
// b = pi / 2 - theta. F mirrored there lies within s of P mirrored in the x
// axis and turned by 2 b - f; a mirror partner D has its prototype within m
// of that mirror image turned by -g, so the same bound holds for
// d = 2 b - f + g - r.

#include "model/SymmetrySearch.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <utility>

#include "model/Angles.h"

namespace {

constexpr double kTolerance = 0.01;  // per coordinate, strict
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kTwoPi = 2 * kPi;

// Outlines of one shape lie this close: far below the tolerance, far above
// the rounding of a cut design.
constexpr double kShapeSpread = 1e-4;
// Vertices tried as a facet's anchor when several are about as far out.
constexpr size_t kAnchorChoices = 4;
// Shapes a facet may be matched by: outlines this close (the matches of the
// plain test may be loose, the mirror image of a facet a little off any
// facet), and at most this many compared for each far vertex.
constexpr double kPartnerReach = 0.005;
constexpr int kPartnerTries = 128;
// A prototype's own turns: at most this many are tried, and the anchors they
// add to a shape stay within this count.
constexpr int kOwnTurnTries = 4;
constexpr size_t kMostAnchors = size_t{1} << 16;
// Angles kept clear of the edges of a reach, for the rounding of the turns.
constexpr double kAngleSlack = 1e-12;
// Facets whose windows refuse turns: the first one and those that failed
// the whole test.
constexpr size_t kMaxFilters = 8;
// Grid cell of the polygons' anchors; a search box is under one cell wide.
constexpr double kCell = 0.03;
constexpr int64_t kCellLimit = int64_t{1} << 20;
// Coordinates beyond this go the plain way (their squares would overflow).
constexpr double kLargestCoordinate = 1e150;

bool Finite(const Vec3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool PointsNear(const Vec3d& p, const Vec3d& q) {
  return std::fabs(p.x - q.x) < kTolerance && std::fabs(p.y - q.y) < kTolerance &&
         std::fabs(p.z - q.z) < kTolerance;
}

double Radius(const Vec3d& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// The vertex farthest from the z axis (the first of equals).
size_t AnchorIndex(const FacetPolygon& polygon) {
  size_t best = 0;
  double r = -1;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const double ri = Radius(polygon[i]);
    if (ri > r) {
      r = ri;
      best = i;
    }
  }
  return best;
}

// Into [0, period).
double Wrap(double a, double period) {
  a = std::fmod(a, period);
  return a < 0 ? a + period : a;
}

Vec3d TurnedBy(const Vec3d& p, double c, double s) { return {p.x * c - p.y * s, p.x * s + p.y * c, p.z}; }

// Largest distance from a vertex of either set to the nearest of the other.
double SetDistance(const FacetPolygon& a, const FacetPolygon& b) {
  auto oneWay = [](const FacetPolygon& from, const FacetPolygon& to) {
    double worst = 0;
    for (const Vec3d& p : from) {
      double best = std::numeric_limits<double>::infinity();
      for (const Vec3d& q : to) best = std::min(best, DistanceSq(p, q));
      worst = std::max(worst, best);
    }
    return worst;
  };
  return std::sqrt(std::max(oneWay(a, b), oneWay(b, a)));
}

int64_t CellOf(double v) {
  double c = std::floor(v / kCell);
  if (!(c > -kCellLimit)) c = -kCellLimit;
  if (c > kCellLimit - 1) c = kCellLimit - 1;
  return static_cast<int64_t>(c);
}

uint64_t CellKey(int64_t x, int64_t y, int64_t z) {
  return (static_cast<uint64_t>(x + kCellLimit) << 42) | (static_cast<uint64_t>(y + kCellLimit) << 21) |
         static_cast<uint64_t>(z + kCellLimit);
}

// The angles within the half width of any of the centres (pairs of centre
// and half width), as spans merged within 0 .. 2 pi (the first may start
// below 0, running over 0 from the end); full when they cover every angle.
void MergeAround(const std::vector<std::pair<double, double>>& centres, std::vector<std::pair<double, double>>& spans,
                 bool& full) {
  spans.clear();
  full = false;
  std::vector<std::pair<double, double>> pieces;
  for (const auto& [c, half] : centres) {
    if (half >= kPi) {
      full = true;
      return;
    }
    const double lo = c - half, hi = c + half;
    if (lo < 0) {
      pieces.push_back({lo + kTwoPi, kTwoPi});
      pieces.push_back({0, hi});
    } else if (hi > kTwoPi) {
      pieces.push_back({lo, kTwoPi});
      pieces.push_back({0, hi - kTwoPi});
    } else {
      pieces.push_back({lo, hi});
    }
  }
  std::sort(pieces.begin(), pieces.end());
  for (const auto& p : pieces) {
    if (!spans.empty() && p.first <= spans.back().second) spans.back().second = std::max(spans.back().second, p.second);
    else spans.push_back(p);
  }
  // A span running over 2 pi into 0 is kept whole, starting below 0.
  if (spans.size() >= 2 && spans.front().first <= 0 && spans.back().second >= kTwoPi) {
    spans.front().first = spans.back().first - kTwoPi;
    spans.pop_back();
  }
  full = spans.size() == 1 && spans[0].second - spans[0].first >= kTwoPi;
}

// The turns k of 0 .. count - 1 whose angle k x step lies within lo .. hi
// (kept clear of both ends) give or take whole periods, as ranges of k.
void AddTurns(double lo, double hi, double period, double step, int count, std::vector<std::pair<int, int>>& ranges) {
  lo += kAngleSlack;
  hi -= kAngleSlack;
  if (!(lo <= hi)) return;
  if (std::fabs(count * step - period) < kAngleSlack) {
    // The period holds count turns: one range of k, wrapped.
    double kLo = std::ceil(lo / step), kHi = std::floor(hi / step);
    if (kLo > kHi) return;
    if (kHi - kLo + 1 >= count) {
      ranges.push_back({0, count - 1});
      return;
    }
    const double shift = std::floor(kLo / count) * count;
    kLo -= shift;
    kHi -= shift;
    if (kHi < count) {
      ranges.push_back({static_cast<int>(kLo), static_cast<int>(kHi)});
    } else {
      ranges.push_back({static_cast<int>(kLo), count - 1});
      ranges.push_back({0, static_cast<int>(kHi) - count});
    }
    return;
  }
  const double end = count * step;
  for (double n = std::floor(-hi / period); n * period + lo < end; n += 1) {
    const double kLo = std::max(std::ceil((lo + n * period) / step), 0.0);
    const double kHi = std::min(std::floor((hi + n * period) / step), static_cast<double>(count - 1));
    if (kLo <= kHi) ranges.push_back({static_cast<int>(kLo), static_cast<int>(kHi)});
  }
}

}  // namespace

bool PolygonCovered(const FacetPolygon& candidate, const FacetPolygon& given) {
  for (const Vec3d& p : candidate) {
    bool found = false;
    for (const Vec3d& q : given)
      if (PointsNear(p, q)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

SymmetrySearch::SymmetrySearch(std::vector<const FacetPolygon*> polygons) : polygons_(std::move(polygons)) {}

SymmetrySearch::Turn SymmetrySearch::TurnOf(int k, int teeth) {
  const double theta = k * (360.0 / teeth) * kDegreesToRadians;
  return {theta, std::cos(theta), std::sin(theta)};
}

int SymmetrySearch::CountTurns(int teeth) { return teeth >= 1 ? Count(teeth, false) : 0; }

int SymmetrySearch::CountMirrorLines(int teeth) { return teeth >= 2 ? Count(teeth, true) : 0; }

int SymmetrySearch::Count(int teeth, bool mirror) {
  const int count = mirror ? teeth / 2 : teeth;
  Prepare();
  // Without a polygon that has vertices every facet matches its own copy.
  if (first_ < 0) return count;
  Certificates certificates;
  if (finite_) {
    SetReach(mirror);
    CertifiedRanges(teeth, count, mirror, certificates);
  }
  std::vector<int> uncertified;
  filters_.clear();
  int matched = 0;
  int lastFailed = -1;
  for (int k = 0; k < count; ++k) {
    if (finite_ && certificates.certified[static_cast<size_t>(k)] == certificates.needed) {
      ++matched;
      continue;
    }
    const Turn turn = TurnOf(k, teeth);
    // Refused by a facet that cannot match this turn: the first facet, and
    // those that failed the whole test before.
    if (filters_.empty()) AddFilter(first_, teeth, count, mirror);
    bool refused = false;
    for (Filter& filter : filters_)
      if (!FilterMatched(filter, k, turn, mirror)) {
        refused = true;
        break;
      }
    if (refused) continue;
    bool all = false;
    if (finite_) {
      certificates.Uncertified(k, uncertified);
      all = SomeMatched(uncertified, turn, mirror, lastFailed);
    } else {
      all = AllMatched(turn, mirror, lastFailed);
    }
    if (all) {
      ++matched;
    } else if (filters_.size() < kMaxFilters &&
               std::none_of(filters_.begin(), filters_.end(), [&](const Filter& f) { return f.facet == lastFailed; })) {
      AddFilter(lastFailed, teeth, count, mirror);
    }
  }
  return matched;
}

void SymmetrySearch::Certificates::Uncertified(int k, std::vector<int>& out) {
  out.clear();
  for (size_t i = 0; i < facets.size(); ++i) {
    size_t& at = cursor[i];
    while (at < end[i] && ranges[at].second < k) ++at;
    if (at == end[i] || ranges[at].first > k) out.push_back(facets[i]);
  }
}

// ---- Exact tests -------------------------------------------------------------

const FacetPolygon& SymmetrySearch::Query(int facet, const Turn& turn, bool mirror) {
  const FacetPolygon& polygon = *polygons_[static_cast<size_t>(facet)];
  if (!mirror) return polygon;
  query_.resize(polygon.size());
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vec3d& p = polygon[i];
    query_[i] = {-(p.x * turn.c - p.y * turn.s), p.x * turn.s + p.y * turn.c, p.z};
  }
  return query_;
}

bool SymmetrySearch::TurnedCovered(int polygon, const FacetPolygon& query, const Turn& turn) {
  const FacetPolygon& candidate = *polygons_[static_cast<size_t>(polygon)];
  if (candidate.size() != query.size()) return false;
  turned_.resize(candidate.size());
  for (size_t i = 0; i < candidate.size(); ++i) {
    const Vec3d& p = candidate[i];
    turned_[i] = {p.x * turn.c - p.y * turn.s, p.x * turn.s + p.y * turn.c, p.z};
  }
  return PolygonCovered(turned_, query);
}

template <typename F>
void SymmetrySearch::ForEachNearAnchor(const Vec3d& lo, const Vec3d& hi, F&& f) const {
  const int64_t x0 = CellOf(lo.x), x1 = CellOf(hi.x);
  const int64_t y0 = CellOf(lo.y), y1 = CellOf(hi.y);
  const int64_t z0 = CellOf(lo.z), z1 = CellOf(hi.z);
  for (int64_t x = x0; x <= x1; ++x)
    for (int64_t y = y0; y <= y1; ++y)
      for (int64_t z = z0; z <= z1; ++z) {
        const uint64_t key = CellKey(x, y, z);
        auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair<uint64_t, int>{key, -1});
        for (; it != cells_.end() && it->first == key; ++it)
          if (f(it->second)) return;
      }
}

bool SymmetrySearch::AnyCovered(const FacetPolygon& query, const Turn& turn) {
  ++stamp_;
  // A turned vertex within 0.01 of a query vertex in each coordinate lies
  // within 0.01 * sqrt(2) of it in x and y: look the anchors up turned back.
  const double w = kTolerance * kSqrt2 + margin_;
  const double wz = kTolerance + margin_;
  bool found = false;
  for (const Vec3d& q : query) {
    if (!Finite(q)) continue;  // nothing is near it
    const Vec3d u{q.x * turn.c + q.y * turn.s, q.y * turn.c - q.x * turn.s, q.z};
    ForEachNearAnchor({u.x - w, u.y - w, u.z - wz}, {u.x + w, u.y + w, u.z + wz}, [&](int r) {
      if (seen_[static_cast<size_t>(r)] == stamp_) return false;
      seen_[static_cast<size_t>(r)] = stamp_;
      found = TurnedCovered(r, query, turn);
      return found;
    });
    if (found) return true;
  }
  return false;
}

bool SymmetrySearch::FacetMatched(int facet, const Turn& turn, bool mirror) {
  // A facet without vertices matches its own copy.
  if (polygons_[static_cast<size_t>(facet)]->empty()) return true;
  return AnyCovered(Query(facet, turn, mirror), turn);
}

bool SymmetrySearch::AllMatched(const Turn& turn, bool mirror, int& lastFailed) {
  // The facet that failed last is the likeliest to fail again.
  if (lastFailed >= 0 && !FacetMatched(lastFailed, turn, mirror)) return false;
  for (int f = 0; f < static_cast<int>(polygons_.size()); ++f) {
    if (f == lastFailed) continue;
    if (!FacetMatched(f, turn, mirror)) {
      lastFailed = f;
      return false;
    }
  }
  return true;
}

bool SymmetrySearch::SomeMatched(const std::vector<int>& facets, const Turn& turn, bool mirror, int& lastFailed) {
  const bool listed = std::find(facets.begin(), facets.end(), lastFailed) != facets.end();
  if (listed && !FacetMatched(lastFailed, turn, mirror)) return false;
  for (int f : facets) {
    if (f == lastFailed) continue;
    if (!FacetMatched(f, turn, mirror)) {
      lastFailed = f;
      return false;
    }
  }
  return true;
}

void SymmetrySearch::AddFilter(int facet, int teeth, int count, bool mirror) {
  Filter filter;
  filter.facet = facet;
  std::vector<Window>& windows = filter.windows;
  const FacetPolygon& polygon = *polygons_[static_cast<size_t>(facet)];
  const double step = kTwoPi / teeth;
  // A turned vertex within 0.01 of a vertex in each coordinate lies within
  // reach of it in x and y.
  const double reach = kTolerance * kSqrt2 + margin_;
  auto add = [&](double lo, double hi, double period, int candidate) {
    if (hi - lo >= period) {
      windows.push_back({0, count - 1, candidate});
      return;
    }
    const double end = count * step;
    for (double n = std::floor(-hi / period); n * period + lo < end; n += 1) {
      const double a = lo + n * period, b = hi + n * period;
      // One turn of slack on either side for the rounding of theta.
      const double kLo = std::max(std::ceil(a / step) - 1, 0.0);
      const double kHi = std::min(std::floor(b / step) + 1, static_cast<double>(count - 1));
      if (kLo <= kHi) windows.push_back({static_cast<int>(kLo), static_cast<int>(kHi), candidate});
    }
  };
  for (int r = 0; r < static_cast<int>(polygons_.size()); ++r) {
    const FacetPolygon& candidate = *polygons_[static_cast<size_t>(r)];
    if (candidate.size() != polygon.size()) continue;
    if (!finite_) {
      windows.push_back({0, count - 1, r});
      continue;
    }
    // The candidate's anchor must come near one of the facet's vertices.
    const Vec3d& a = candidate[AnchorIndex(candidate)];
    const double ra = Radius(a);
    const double pa = std::atan2(a.y, a.x);
    for (const Vec3d& f : polygon) {
      if (!(std::fabs(a.z - f.z) < kTolerance + margin_)) continue;
      const double rf = Radius(f);
      if (!(std::fabs(ra - rf) < reach)) continue;
      if (ra <= reach || rf <= reach) {
        windows.push_back({0, count - 1, r});  // near the axis: any turn
        break;
      }
      // Points at radii ra and rf an angle phi apart are at least
      // 2 sqrt(ra rf) |sin(phi / 2)| apart.
      const double half = 2 * std::asin(std::min(1.0, reach / (2 * std::sqrt(ra * rf)))) + 1e-9;
      const double pf = std::atan2(f.y, f.x);
      if (mirror) {
        // The anchor near f mirrored in the line at pi / 2 - theta.
        const double centre = (kPi - pf - pa) / 2;
        add(centre - half / 2, centre + half / 2, kPi, r);
      } else {
        const double centre = pf - pa;
        add(centre - half, centre + half, kTwoPi, r);
      }
    }
  }
  std::sort(windows.begin(), windows.end(), [](const Window& x, const Window& y) { return x.lo < y.lo; });
  filters_.push_back(std::move(filter));
}

bool SymmetrySearch::FilterMatched(Filter& filter, int k, const Turn& turn, bool mirror) {
  while (filter.next < filter.windows.size() && filter.windows[filter.next].lo <= k)
    filter.active.push_back(filter.windows[filter.next++]);
  filter.active.erase(
      std::remove_if(filter.active.begin(), filter.active.end(), [k](const Window& w) { return w.hi < k; }),
      filter.active.end());
  const FacetPolygon& query = Query(filter.facet, turn, mirror);
  ++stamp_;
  for (const Window& w : filter.active) {
    if (seen_[static_cast<size_t>(w.polygon)] == stamp_) continue;
    seen_[static_cast<size_t>(w.polygon)] = stamp_;
    if (TurnedCovered(w.polygon, query, turn)) return true;
  }
  return false;
}

// ---- Certificates --------------------------------------------------------------

void SymmetrySearch::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  double scale = 0;
  for (size_t i = 0; i < polygons_.size(); ++i) {
    const FacetPolygon& polygon = *polygons_[i];
    if (first_ < 0 && !polygon.empty()) first_ = static_cast<int>(i);
    bool finite = true;
    for (const Vec3d& p : polygon) {
      if (!Finite(p)) {
        finite = false;
        continue;
      }
      scale = std::max({scale, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    finite_ = finite_ && finite;
    // A polygon with a coordinate that is not finite is never near anything.
    if (!polygon.empty() && finite) {
      const Vec3d& a = polygon[AnchorIndex(polygon)];
      cells_.push_back({CellKey(CellOf(a.x), CellOf(a.y), CellOf(a.z)), static_cast<int>(i)});
    }
  }
  std::sort(cells_.begin(), cells_.end());
  seen_.assign(polygons_.size(), 0);
  if (!(scale < kLargestCoordinate)) finite_ = false;
  // Far above the rounding of any coordinate, turn and distance computed.
  margin_ = 1e-9 * (1 + scale);
  shapeOf_.assign(polygons_.size(), kAlways);
  anchorOf_.assign(polygons_.size(), 0.0);
  if (finite_ && first_ >= 0) BuildShapes();
}

void SymmetrySearch::BuildShapes() {
  // Shapes by vertex count and largest vertex radius (in bins of twice the
  // spread, looked up with the neighbouring bins): both belong to the
  // outline, whichever corner anchors it.
  std::map<std::pair<size_t, int64_t>, std::vector<int>> byKey;
  const double bin = 2 * kShapeSpread;
  auto binOf = [bin](double v) { return static_cast<int64_t>(std::floor(v / bin)); };
  FacetPolygon outline;
  for (size_t i = 0; i < polygons_.size(); ++i) {
    const FacetPolygon& polygon = *polygons_[i];
    if (polygon.empty()) {
      shapeOf_[i] = kAlways;  // its own copy
      continue;
    }
    const double radius = Radius(polygon[AnchorIndex(polygon)]);
    // Near the axis any turn moves every vertex by at most 2 radius, and a
    // mirror moves it as far: the facet matches itself.
    if (2 * radius + margin_ < kTolerance) {
      shapeOf_[i] = kAlways;
      continue;
    }
    // Any vertex about as far out may be the anchor (corners of equal
    // radius differ only by rounding): the first that turns the outline onto
    // a known shape, else the farthest.
    std::vector<size_t> anchors;
    for (size_t j = 0; j < polygon.size() && anchors.size() < kAnchorChoices; ++j)
      if (Radius(polygon[j]) >= radius - kShapeSpread) anchors.push_back(j);
    int found = -1;
    double spread = 0, angle = 0;
    for (size_t choice = 0; choice <= anchors.size() && found < 0; ++choice) {
      const bool last = choice == anchors.size();  // a new shape from the farthest
      const Vec3d& a = polygon[last ? AnchorIndex(polygon) : anchors[choice]];
      angle = std::atan2(a.y, a.x);
      const double c = std::cos(-angle), s = std::sin(-angle);
      outline.resize(polygon.size());
      for (size_t j = 0; j < polygon.size(); ++j) outline[j] = TurnedBy(polygon[j], c, s);
      const int64_t rk = binOf(radius);
      if (last) {
        found = static_cast<int>(shapes_.size());
        shapes_.emplace_back();
        shapes_.back().prototype = outline;
        spread = 0;
        byKey[{polygon.size(), rk}].push_back(found);
        break;
      }
      for (int64_t r = rk - 1; r <= rk + 1 && found < 0; ++r) {
        auto it = byKey.find({polygon.size(), r});
        if (it == byKey.end()) continue;
        for (int shape : it->second) {
          spread = SetDistance(outline, shapes_[static_cast<size_t>(shape)].prototype);
          if (spread <= kShapeSpread) {
            found = shape;
            break;
          }
        }
      }
    }
    anchorOf_[i] = Wrap(angle, kTwoPi);
    Shape& shape = shapes_[static_cast<size_t>(found)];
    shape.spread = std::max(shape.spread, spread);
    shape.radius = std::max(shape.radius, radius);
    shape.anchors.push_back(anchorOf_[i]);
    shapeOf_[i] = found;
  }

  for (Shape& shape : shapes_) {
    const FacetPolygon& p = shape.prototype;
    const Vec3d& a = p[AnchorIndex(p)];
    // The prototype's own turn: the smallest angle to a vertex at the
    // anchor's radius and height that maps the outline onto itself.
    std::vector<double> candidates;
    for (const Vec3d& v : p) {
      if (!(std::fabs(Radius(v) - Radius(a)) <= kShapeSpread && std::fabs(v.z - a.z) <= kShapeSpread)) continue;
      const double w = std::atan2(v.y, v.x);
      if (w > 1e-6 && w <= kPi) candidates.push_back(w);
    }
    std::sort(candidates.begin(), candidates.end());
    for (size_t t = 0; t < candidates.size() && t < static_cast<size_t>(kOwnTurnTries); ++t) {
      const double w = candidates[t];
      outline.resize(p.size());
      const double c = std::cos(w), s = std::sin(w);
      for (size_t j = 0; j < p.size(); ++j) outline[j] = TurnedBy(p[j], c, s);
      const double own = SetDistance(outline, p);
      if (!(own <= kShapeSpread)) continue;
      const int turns = static_cast<int>(std::ceil(kPi / w));
      if (shape.anchors.size() * static_cast<size_t>(2 * turns + 1) > kMostAnchors) break;
      // Each own turn j moves the outline by at most |j| own.
      shape.ownResidual = turns * (own + margin_);
      std::vector<double> anchors;
      for (double base : shape.anchors)
        for (int j = -turns; j <= turns; ++j) anchors.push_back(Wrap(base + j * w, kTwoPi));
      shape.anchors = std::move(anchors);
      break;
    }
  }

  // Partners: the shapes an outline (the prototype, or its mirror image in
  // x) lies near once turned to put one of its far vertices on the x axis.
  // The shape itself is its own nearest turn partner.
  std::map<size_t, std::vector<std::pair<double, int>>> byCount;  // by largest radius
  for (size_t i = 0; i < shapes_.size(); ++i) {
    const FacetPolygon& p = shapes_[i].prototype;
    byCount[p.size()].push_back({Radius(p[AnchorIndex(p)]), static_cast<int>(i)});
  }
  for (auto& entry : byCount) std::sort(entry.second.begin(), entry.second.end());
  FacetPolygon mirrored;
  auto partnersOf = [&](const FacetPolygon& q, std::vector<Partner>& partners) {
    const double far = Radius(q[AnchorIndex(q)]);
    const std::vector<std::pair<double, int>>& sameCount = byCount[q.size()];
    for (size_t v = 0, tried = 0; v < q.size() && tried < kAnchorChoices; ++v) {
      if (Radius(q[v]) < far - kShapeSpread) continue;
      ++tried;
      const double turn = std::atan2(q[v].y, q[v].x);
      const double c = std::cos(-turn), sn = std::sin(-turn);
      outline.resize(q.size());
      for (size_t j = 0; j < q.size(); ++j) outline[j] = TurnedBy(q[j], c, sn);
      auto it = std::lower_bound(sameCount.begin(), sameCount.end(), std::pair<double, int>{far - kPartnerReach, -1});
      for (int compared = 0; it != sameCount.end() && it->first <= far + kPartnerReach && compared < kPartnerTries;
           ++it, ++compared) {
        const double m = SetDistance(outline, shapes_[static_cast<size_t>(it->second)].prototype);
        if (!(m <= kPartnerReach)) continue;
        auto known = std::find_if(partners.begin(), partners.end(), [&](const Partner& x) { return x.shape == it->second; });
        if (known == partners.end()) partners.push_back({it->second, m, turn});
        else if (m < known->distance) *known = {it->second, m, turn};
      }
    }
  };
  for (Shape& shape : shapes_) {
    const FacetPolygon& p = shape.prototype;
    partnersOf(p, shape.turnPartners);
    mirrored.resize(p.size());
    for (size_t j = 0; j < p.size(); ++j) mirrored[j] = {p[j].x, -p[j].y, p[j].z};
    partnersOf(mirrored, shape.mirrorPartners);
  }
}

void SymmetrySearch::SetReach(bool mirror) {
  std::vector<Span> centres;  // (centre, half width)
  for (Shape& shape : shapes_) {
    centres.clear();
    for (const Partner& partner : mirror ? shape.mirrorPartners : shape.turnPartners) {
      const Shape& other = shapes_[static_cast<size_t>(partner.shape)];
      // The distance left for the last turn, and the angle it allows:
      // 2 radius |sin(d / 2)| within the room, for d = theta - (f + g - r)
      // (turns) or d = 2 b - f + g - r (mirror lines).
      const double e = shape.spread + other.spread + partner.distance + other.ownResidual;
      const double room = kTolerance - margin_ - e;
      if (!(room > 0)) continue;
      const double radius = std::max(shape.radius, other.radius) + e;
      const double d = 2 * std::asin(std::min(1.0, room / (2 * radius)));
      for (double r : other.anchors) centres.push_back({Wrap(r - partner.turn, kTwoPi), d});
    }
    MergeAround(centres, shape.reach, shape.full);
  }
}

void SymmetrySearch::CertifiedRanges(int teeth, int count, bool mirror, Certificates& out) const {
  const double step = kTwoPi / teeth;
  // certified[k]: how many facets that need a reach are certified under k.
  std::vector<int> marks(static_cast<size_t>(count) + 1, 0);
  std::vector<std::pair<int, int>> ranges;
  for (size_t i = 0; i < polygons_.size(); ++i) {
    const int s = shapeOf_[i];
    if (s == kAlways) continue;
    const Shape& shape = shapes_[static_cast<size_t>(s)];
    if (shape.full) continue;
    // Certified where f - theta (turns) or pi - 2 theta - f (mirror lines)
    // lies in the reach.
    ranges.clear();
    const double f = anchorOf_[i];
    // The turn falls as the reach angle grows: from the last span, the
    // ranges come by k but for the one that wraps.
    for (auto span = shape.reach.rbegin(); span != shape.reach.rend(); ++span) {
      if (mirror) AddTurns((kPi - f - span->second) / 2, (kPi - f - span->first) / 2, kPi, step, count, ranges);
      else AddTurns(f - span->second, f - span->first, kTwoPi, step, count, ranges);
    }
    std::rotate(ranges.begin(), std::min_element(ranges.begin(), ranges.end()), ranges.end());
    if (!std::is_sorted(ranges.begin(), ranges.end())) std::sort(ranges.begin(), ranges.end());
    for (const auto& [lo, hi] : ranges) {
      ++marks[static_cast<size_t>(lo)];
      --marks[static_cast<size_t>(hi) + 1];
    }
    out.facets.push_back(static_cast<int>(i));
    out.ranges.insert(out.ranges.end(), ranges.begin(), ranges.end());
    out.end.push_back(out.ranges.size());
    out.cursor.push_back(out.ranges.size() - ranges.size());
  }
  out.needed = static_cast<int>(out.facets.size());
  out.certified.assign(static_cast<size_t>(count), 0);
  int running = 0;
  for (int k = 0; k < count; ++k) {
    running += marks[static_cast<size_t>(k)];
    out.certified[static_cast<size_t>(k)] = running;
  }
}
