// The symmetry counts over one set of facet polygons (see SymmetrySearch.h).
//
// Why a certificate holds. Write res(T) <= e when every facet F has a
// polygon R of its size whose every vertex lies within e (3-D distance) of
// some vertex of T(F), for a turn or mirror T about the z axis. Chaining
// gives res(T1 T2) <= res(T1) + res(T2). The turn test of k teeth (angle
// theta) compares R turned by theta with F: write theta = j psi + delta for
// the generator psi; then R turned by j psi lies within |j| e_psi of F, and
// the last turn by delta moves a vertex v by (rot(delta) - I) v, whose
// largest coordinate is 2 |sin(delta / 2)| W(pi / 2 + delta / 2), W(w) being
// the largest |x| or |y| of a vertex turned by w. The mirror test of k
// compares R turned by theta with F turned by theta and mirrored in x: that
// is R against F mirrored in the line at pi / 2 - theta, which is a turn
// after the measured mirror line. When the bound plus a margin for rounding
// stays below 0.01, every coordinate test of the plain comparison passes.
// A facet's own vertices give the same bound for that facet alone.

#include "model/SymmetrySearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "model/Angles.h"

namespace {

constexpr double kTolerance = 0.01;  // per coordinate, strict
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kTwoPi = 2 * kPi;
constexpr double kQuarterTurn = kPi / 2;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A near-symmetry is used when it maps the set onto itself within this:
// far below the tolerance, far above the rounding of a cut design.
constexpr double kResidualLimit = 1e-5;
// Candidate near-symmetries tried before going without one.
constexpr int kGeneratorTries = 8;
// Samples of W over a quarter turn.
constexpr int kWidthSamples = 256;
// Facets whose windows refuse turns: the first one and those that failed
// the whole test.
constexpr size_t kMaxFilters = 8;
// Grid cell of the polygons' farthest vertices; a search box is under one
// cell wide.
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
const Vec3d& Anchor(const FacetPolygon& polygon) {
  size_t best = 0;
  double r = -1;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const double ri = Radius(polygon[i]);
    if (ri > r) {
      r = ri;
      best = i;
    }
  }
  return polygon[best];
}

// Into [0, period).
double Wrap(double a, double period) {
  a = std::fmod(a, period);
  return a < 0 ? a + period : a;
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

double Cross2(const Vec3d& o, const Vec3d& a, const Vec3d& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The corners of the convex hull of the points' x and y.
std::vector<Vec3d> Hull(std::vector<Vec3d> points) {
  std::sort(points.begin(), points.end(),
            [](const Vec3d& a, const Vec3d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (points.size() < 3) return points;
  std::vector<Vec3d> hull(2 * points.size());
  size_t n = 0;
  for (const Vec3d& p : points) {
    while (n >= 2 && Cross2(hull[n - 2], hull[n - 1], p) <= 0) --n;
    hull[n++] = p;
  }
  for (size_t i = points.size() - 1, lower = n + 1; i-- > 0;) {
    const Vec3d& p = points[i];
    while (n >= lower && Cross2(hull[n - 2], hull[n - 1], p) <= 0) --n;
    hull[n++] = p;
  }
  hull.resize(n > 1 ? n - 1 : n);
  return hull;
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
  filters_.clear();
  int matched = 0;
  int lastFailed = -1;
  for (int k = 0; k < count; ++k) {
    const Turn turn = TurnOf(k, teeth);
    const Chain chain = mirror ? MirrorChain(turn) : TurnChain(turn);
    if (chain.valid && chain.bound + margin_ < kTolerance) {
      ++matched;
      continue;
    }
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
    if (AllMatched(turn, mirror, chain, lastFailed)) {
      ++matched;
    } else if (filters_.size() < kMaxFilters &&
               std::none_of(filters_.begin(), filters_.end(), [&](const Filter& f) { return f.facet == lastFailed; })) {
      AddFilter(lastFailed, teeth, count, mirror);
    }
  }
  return matched;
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

int SymmetrySearch::FindCovered(const FacetPolygon& query, const Turn& turn) {
  ++stamp_;
  // A turned vertex within 0.01 of a query vertex in each coordinate lies
  // within 0.01 * sqrt(2) of it in x and y: look the anchors up turned back.
  const double w = kTolerance * kSqrt2 + margin_;
  const double wz = kTolerance + margin_;
  int found = -1;
  for (const Vec3d& q : query) {
    if (!Finite(q)) continue;  // nothing is near it
    const Vec3d u{q.x * turn.c + q.y * turn.s, q.y * turn.c - q.x * turn.s, q.z};
    ForEachNearAnchor({u.x - w, u.y - w, u.z - wz}, {u.x + w, u.y + w, u.z + wz}, [&](int r) {
      if (seen_[static_cast<size_t>(r)] == stamp_) return false;
      seen_[static_cast<size_t>(r)] = stamp_;
      if (TurnedCovered(r, query, turn)) found = r;
      return found >= 0;
    });
    if (found >= 0) return found;
  }
  return -1;
}

bool SymmetrySearch::FacetMatched(int facet, const Turn& turn, bool mirror, const Chain& chain, double c, double s) {
  const FacetPolygon& polygon = *polygons_[static_cast<size_t>(facet)];
  // A facet without vertices matches its own copy.
  if (polygon.empty()) return true;
  // Certified alone: its own vertices move little enough.
  if (chain.valid) {
    double width = 0;
    for (const Vec3d& v : polygon) width = std::max({width, std::fabs(v.x * c - v.y * s), std::fabs(v.x * s + v.y * c)});
    if (chain.e + chain.factor * width + margin_ < kTolerance) return true;
  }
  const FacetPolygon& query = Query(facet, turn, mirror);
  return FindCovered(query, turn) >= 0;
}

bool SymmetrySearch::AllMatched(const Turn& turn, bool mirror, const Chain& chain, int& lastFailed) {
  const double c = std::cos(chain.widthAngle), s = std::sin(chain.widthAngle);
  // The facet that failed last is the likeliest to fail again.
  if (lastFailed >= 0 && !FacetMatched(lastFailed, turn, mirror, chain, c, s)) return false;
  for (int f = 0; f < static_cast<int>(polygons_.size()); ++f) {
    if (f == lastFailed) continue;
    if (!FacetMatched(f, turn, mirror, chain, c, s)) {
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
    // The candidate's farthest vertex must come near one of the facet's.
    const Vec3d& a = Anchor(candidate);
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
      const Vec3d& a = Anchor(polygon);
      cells_.push_back({CellKey(CellOf(a.x), CellOf(a.y), CellOf(a.z)), static_cast<int>(i)});
    }
  }
  std::sort(cells_.begin(), cells_.end());
  seen_.assign(polygons_.size(), 0);
  if (!(scale < kLargestCoordinate)) finite_ = false;
  // Far above the rounding of any coordinate, of the turns and of the
  // residuals measured.
  margin_ = 1e-9 * (1 + scale);
  if (!finite_ || first_ < 0) return;
  for (const FacetPolygon* polygon : polygons_)
    for (const Vec3d& p : *polygon) radius_ = std::max(radius_, Radius(p));
  FindGenerators();
}

double SymmetrySearch::PairResidual(const FacetPolygon& polygon, const FacetPolygon& mapped) {
  double worst = 0;
  for (const Vec3d& r : polygon) {
    double best = kInfinity;
    for (const Vec3d& f : mapped) best = std::min(best, DistanceSq(r, f));
    worst = std::max(worst, best);
  }
  return std::sqrt(worst);
}

double SymmetrySearch::Residual(const Map& map) {
  const double w = kResidualLimit + margin_;
  double worst = 0;
  FacetPolygon mapped;
  for (const FacetPolygon* polygon : polygons_) {
    const FacetPolygon& facet = *polygon;
    if (facet.empty()) continue;  // its own copy
    mapped.resize(facet.size());
    for (size_t i = 0; i < facet.size(); ++i) mapped[i] = map(facet[i]);
    // The first polygon within the limit will do: the bound holds for any.
    double found = kInfinity;
    ++stamp_;
    for (const Vec3d& q : mapped) {
      ForEachNearAnchor({q.x - w, q.y - w, q.z - w}, {q.x + w, q.y + w, q.z + w}, [&](int r) {
        if (seen_[static_cast<size_t>(r)] == stamp_) return false;
        seen_[static_cast<size_t>(r)] = stamp_;
        const FacetPolygon& candidate = *polygons_[static_cast<size_t>(r)];
        if (candidate.size() != facet.size()) return false;
        const double e = PairResidual(candidate, mapped);
        if (!(e <= kResidualLimit)) return false;
        found = e;
        return true;
      });
      if (found != kInfinity) break;
    }
    if (found == kInfinity) return kInfinity;
    worst = std::max(worst, found);
  }
  return worst;
}

void SymmetrySearch::FindGenerators() {
  const FacetPolygon& first = *polygons_[static_cast<size_t>(first_)];
  auto turnBy = [](double a) { return Map{std::cos(a), -std::sin(a), std::sin(a), std::cos(a)}; };
  auto mirrorAt = [](double b) {
    return Map{std::cos(2 * b), std::sin(2 * b), std::sin(2 * b), -std::cos(2 * b)};
  };
  auto mapped = [&first](const Map& map) {
    FacetPolygon out(first.size());
    for (size_t i = 0; i < first.size(); ++i) out[i] = map(first[i]);
    return out;
  };
  // Candidates: the maps that take the first facet onto a polygon of its
  // size, from the polygon's farthest vertex and a vertex of the facet at
  // its height and radius.
  std::vector<double> turns, mirrors;
  for (const FacetPolygon* polygon : polygons_) {
    if (polygon->size() != first.size()) continue;
    const Vec3d& a = Anchor(*polygon);
    const double ra = Radius(a);
    if (!(ra > 0.1 * radius_)) continue;  // too near the axis for its angle to tell
    const double pa = std::atan2(a.y, a.x);
    for (const Vec3d& f : first) {
      if (!(std::fabs(a.z - f.z) <= kResidualLimit && std::fabs(ra - Radius(f)) <= kResidualLimit)) continue;
      const double pf = std::atan2(f.y, f.x);
      // The polygon against the first facet turned back by psi.
      const double psi = Wrap(pf - pa, kTwoPi);
      if (psi > 1e-6 && psi <= kPi + 1e-9 && PairResidual(*polygon, mapped(turnBy(-psi))) <= kResidualLimit)
        turns.push_back(psi);
      const double beta = Wrap((pa + pf) / 2, kPi);
      if (PairResidual(*polygon, mapped(mirrorAt(beta))) <= kResidualLimit) mirrors.push_back(beta);
    }
  }
  // The smallest turn first: its multiples reach every near-symmetric turn.
  std::sort(turns.begin(), turns.end());
  int tries = 0;
  for (size_t i = 0; i < turns.size() && tries < kGeneratorTries; ++i) {
    if (i > 0 && turns[i] - turns[i - 1] < 1e-9) continue;
    ++tries;
    const double back = Residual(turnBy(-turns[i]));
    if (back == kInfinity) continue;
    haveTurn_ = true;
    psi_ = turns[i];
    turnBack_ = back;
    turnOn_ = Residual(turnBy(turns[i]));  // may be infinite: then only one way round
    break;
  }
  std::sort(mirrors.begin(), mirrors.end());
  tries = 0;
  for (size_t i = 0; i < mirrors.size() && tries < kGeneratorTries; ++i) {
    if (i > 0 && mirrors[i] - mirrors[i - 1] < 1e-9) continue;
    ++tries;
    const double e = Residual(mirrorAt(mirrors[i]));
    if (e == kInfinity) continue;
    haveMirror_ = true;
    mirrorAngle_ = mirrors[i];
    mirrorResidual_ = e;
    break;
  }
}

double SymmetrySearch::WidthBound(double w) {
  if (widths_.empty()) {
    std::vector<Vec3d> points;
    for (const FacetPolygon* polygon : polygons_) points.insert(points.end(), polygon->begin(), polygon->end());
    const std::vector<Vec3d> hull = Hull(std::move(points));
    widths_.assign(kWidthSamples, 0.0);
    for (int i = 0; i < kWidthSamples; ++i) {
      const double a = i * kQuarterTurn / kWidthSamples;
      const double c = std::cos(a), s = std::sin(a);
      double m = 0;
      for (const Vec3d& p : hull) m = std::max({m, std::fabs(p.x * c - p.y * s), std::fabs(p.x * s + p.y * c)});
      widths_[static_cast<size_t>(i)] = m;
    }
  }
  const double step = kQuarterTurn / kWidthSamples;
  const double i = std::nearbyint(Wrap(w, kQuarterTurn) / step);
  const size_t index = static_cast<size_t>(i) % kWidthSamples;
  // W moves by at most the radius per radian; the nearest sample is within
  // half a step.
  return widths_[index] + radius_ * step;
}

double SymmetrySearch::ChainResidual(double angle, double e0, double forward, double backward, double& delta,
                                     int64_t& j) const {
  j = haveTurn_ ? std::llround(angle / psi_) : 0;
  delta = angle - static_cast<double>(j) * psi_;
  // The residuals as measured, and a little more for their rounding.
  const double slack = 1e-12 * (1 + radius_);
  if (j > 0) return e0 + static_cast<double>(j) * (forward + slack);
  if (j < 0) return e0 + static_cast<double>(-j) * (backward + slack);
  return e0;
}

void SymmetrySearch::Consider(Chain& best, double e, double delta, double widthAngle) {
  // (rot(delta) - I) v = 2 sin(delta / 2) rot(pi / 2 + delta / 2) v, and
  // radius / sqrt(2) <= W <= radius: the samples of W only where they tell.
  const double factor = 2 * std::fabs(std::sin(delta / 2));
  double bound = e + factor * radius_;
  if (!(bound + margin_ < kTolerance) && e + factor * radius_ / kSqrt2 + margin_ < kTolerance)
    bound = std::min(bound, e + factor * WidthBound(widthAngle));
  if (!(bound < kInfinity) || (best.valid && !(bound < best.bound))) return;
  best.valid = true;
  best.bound = bound;
  best.e = e;
  best.factor = factor;
  best.widthAngle = widthAngle;
}

SymmetrySearch::Chain SymmetrySearch::TurnChain(const Turn& turn) {
  Chain best;
  if (!finite_ || first_ < 0) return best;
  // R turned by theta against F: F turned back by j psi, then by delta.
  for (const double angle : {turn.theta, turn.theta - kTwoPi}) {
    double delta = 0;
    int64_t j = 0;
    const double e = ChainResidual(angle, 0.0, turnBack_, turnOn_, delta, j);
    Consider(best, e, delta, kQuarterTurn + delta / 2);
  }
  return best;
}

SymmetrySearch::Chain SymmetrySearch::MirrorChain(const Turn& turn) {
  Chain best;
  if (!finite_ || first_ < 0 || !haveMirror_) return best;
  // The mirror in the line at pi / 2 - theta is a turn by gamma after the
  // measured mirror line; a vertex v then moves by (rot(delta) - I) of v
  // mirrored and turned by theta + j psi, whose coordinates are those of v
  // turned by -2 mirrorAngle - w.
  const double gamma = Wrap(2 * (kQuarterTurn - turn.theta - mirrorAngle_), kTwoPi);
  for (const double angle : {gamma, gamma - kTwoPi}) {
    double delta = 0;
    int64_t j = 0;
    const double e = ChainResidual(angle, mirrorResidual_, turnOn_, turnBack_, delta, j);
    const double w = kQuarterTurn + delta / 2 + turn.theta + static_cast<double>(j) * psi_;
    Consider(best, e, delta, -2 * mirrorAngle_ - w);
  }
  return best;
}
