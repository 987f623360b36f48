#pragma once
// The symmetry counts of GemDesign::FindSymmetry over one set of facet
// polygons: how many turns by whole gear teeth, and how many mirror lines at
// whole-tooth directions, map the set onto itself. A polygon P is matched
// when some polygon of the set with as many vertices, turned (and, for a
// mirror line, compared with P turned and mirrored in x), has every vertex
// strictly within 0.01 in x, y and z of a vertex of P: the rule of
// GemDesign::ContainsMatchingPolygon, with the turned coordinates computed
// exactly as a plain test of every turn computes them.
//
// A plain test compares every facet with every facet for each of the
// 1.5 x teeth turns; on a fine gear most turns of a many-facet design then
// match (a tooth of a 10,000-tooth gear moves a vertex far less than 0.01),
// and that costs minutes. Here each turn gets the plain test's answer in one
// of three ways:
// - certified: the set maps onto itself within a tiny residual under a
//   measured near-symmetry (a turn by some angle, a mirror line), and the
//   whole-tooth turn differs from a chain of those by so little that every
//   vertex stays inside its 0.01 box with room to spare for rounding;
// - refused: the turn cannot map the first facet onto any polygon of its
//   size (a polygon's farthest vertex comes near the first facet's vertices
//   only within a narrow range of turns);
// - tested: facet by facet, each certified alone when its own vertices stay
//   inside their boxes, else compared with the few polygons whose farthest
//   vertex lands near one of its vertices; the facet that failed last goes
//   first, and a facet that failed refuses later turns as the first does.

#include <cstdint>
#include <utility>
#include <vector>

#include "model/Vec3.h"

using FacetPolygon = std::vector<Vec3d>;

// Every vertex of candidate lies strictly within 0.01 in x, y and z of some
// vertex of given (true for a candidate without vertices).
bool PolygonCovered(const FacetPolygon& candidate, const FacetPolygon& given);

class SymmetrySearch {
 public:
  // The polygons are read, not copied: they must outlive the search.
  explicit SymmetrySearch(std::vector<const FacetPolygon*> polygons);

  // Turns k = 0 .. teeth - 1 under which every polygon is matched against
  // the set turned by k teeth. 0 for teeth below 1.
  int CountTurns(int teeth);
  // Mirror lines k = 0 .. teeth / 2 - 1: every polygon turned by k teeth and
  // mirrored in x is matched against the set turned by k teeth. 0 for teeth
  // below 2.
  int CountMirrorLines(int teeth);

 private:
  struct Turn {
    double theta, c, s;
  };
  // A 2 x 2 map of x and y (z is kept): a turn or a mirror.
  struct Map {
    double a, b, c, d;
    Vec3d operator()(const Vec3d& p) const { return {a * p.x + b * p.y, c * p.x + d * p.y, p.z}; }
  };
  // A turn k as a chain of measured near-symmetries and a last small turn
  // delta: residual e of the chain, and the largest coordinate a vertex v
  // moves by in that last turn is factor x max(|x|, |y|) of v turned by
  // widthAngle; bound covers every vertex.
  struct Chain {
    bool valid = false;
    double bound = 0;
    double e = 0, factor = 0, widthAngle = 0;
  };
  // A range of turns k (inclusive) in which `polygon` can match a facet.
  struct Window {
    int lo, hi, polygon;
  };
  // A facet with the windows of every polygon of its size, swept along k.
  struct Filter {
    int facet = -1;
    std::vector<Window> windows;  // by lo
    size_t next = 0;              // windows from here on start after the last k
    std::vector<Window> active;   // started and not yet ended
  };

  static Turn TurnOf(int k, int teeth);
  int Count(int teeth, bool mirror);

  // ---- Exact tests -----------------------------------------------------------
  // The polygon facet is compared as: itself (turns) or turned and mirrored.
  const FacetPolygon& Query(int facet, const Turn& turn, bool mirror);
  // The polygon turned is covered by the query.
  bool TurnedCovered(int polygon, const FacetPolygon& query, const Turn& turn);
  // Some polygon of the set, turned, is covered by the query: its index, or -1.
  int FindCovered(const FacetPolygon& query, const Turn& turn);
  // (c, s): the turn by the chain's widthAngle.
  bool FacetMatched(int facet, const Turn& turn, bool mirror, const Chain& chain, double c, double s);
  bool AllMatched(const Turn& turn, bool mirror, const Chain& chain, int& lastFailed);
  void AddFilter(int facet, int teeth, int count, bool mirror);
  // The filter's facet against the polygons whose window holds k (k only
  // grows from one call to the next).
  bool FilterMatched(Filter& filter, int k, const Turn& turn, bool mirror);

  // ---- Certificates ----------------------------------------------------------
  void Prepare();
  // Largest distance from a polygon's vertices to the nearest vertex of the
  // mapped facet (3-D distances).
  static double PairResidual(const FacetPolygon& polygon, const FacetPolygon& mapped);
  // Every facet's mapped vertices cover some polygon of its size within the
  // residual limit: the largest residual, else infinity.
  double Residual(const Map& map);
  void FindGenerators();
  // W(w): the largest |x| or |y| of a vertex turned by w, bounded from
  // above (its samples are taken on first use).
  double WidthBound(double w);
  Chain TurnChain(const Turn& turn);
  Chain MirrorChain(const Turn& turn);
  // One way of writing angle as j generator turns and a remainder delta:
  // residual e0 plus that of the j turns (forward per turn for j > 0,
  // backward for j < 0).
  double ChainResidual(double angle, double e0, double forward, double backward, double& delta,
                       int64_t& j) const;
  // Keeps the better of two ways of writing one turn.
  void Consider(Chain& best, double e, double delta, double widthAngle);

  // f(polygon) for the polygons whose anchor lies in the cells of the box,
  // until it returns true.
  template <typename F>
  void ForEachNearAnchor(const Vec3d& lo, const Vec3d& hi, F&& f) const;

  std::vector<const FacetPolygon*> polygons_;
  bool prepared_ = false;
  bool finite_ = true;     // every coordinate finite
  double radius_ = 0;      // largest distance of a vertex from the z axis
  double margin_ = 0;      // room left for rounding
  int first_ = -1;         // first polygon with vertices
  // The anchors (farthest vertices) of the polygons whose coordinates are
  // all finite, by grid cell.
  std::vector<std::pair<uint64_t, int>> cells_;
  std::vector<uint32_t> seen_;
  uint32_t stamp_ = 0;
  FacetPolygon turned_, query_;

  // Near-symmetries: a turn by psi_ (residual turnBack_ for -psi_, as the
  // turn tests map a facet, turnOn_ for +psi_), a mirror line at
  // mirrorAngle_ (residual mirrorResidual_).
  bool haveTurn_ = false, haveMirror_ = false;
  double psi_ = 0, turnBack_ = 0, turnOn_ = 0;
  double mirrorAngle_ = 0, mirrorResidual_ = 0;
  std::vector<double> widths_;  // W over a quarter turn, once needed

  std::vector<Filter> filters_;
};
