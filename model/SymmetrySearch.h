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
// - certified: the facets fall into shapes (outlines that agree, within a
//   tiny spread, once turned so that their farthest vertex lies on the x
//   axis); a facet is matched by a member of its shape, or of a shape whose
//   outline lies near its own (near its mirror image, for a mirror line),
//   whenever the turn brings that member's farthest vertex within a reach
//   of the facet's, small enough that every vertex stays inside its 0.01
//   box with room to spare for rounding. A turn that every facet passes so
//   is counted at once;
// - refused: the turn cannot map the first facet onto any polygon of its
//   size (a polygon's farthest vertex comes near the first facet's vertices
//   only within a narrow range of turns), nor a facet that failed before;
// - tested: the facets not certified at that turn, one by one, each
//   compared with the few polygons whose farthest vertex lands near one of
//   its vertices; the facet that failed last goes first.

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
  // Angles from lo to hi (radians, within 0 .. 2 pi).
  using Span = std::pair<double, double>;
  // A shape whose members may match a facet: its prototype lies within
  // `distance` of the facet's prototype (or of its mirror image) turned by
  // -turn.
  struct Partner {
    int shape;
    double distance, turn;
  };
  // Facets whose outlines agree once turned so that their farthest vertex
  // (anchor, or one about as far out) lies on the +x axis.
  struct Shape {
    FacetPolygon prototype;       // the first member's outline so turned
    double spread = 0;            // largest distance of a member's outline from it (either way)
    double radius = 0;            // largest anchor radius of a member
    std::vector<double> anchors;  // the members' anchor angles, and those turned by the prototype's own turns
    double ownResidual = 0;       // how far those own turns may move the outline
    std::vector<Partner> turnPartners, mirrorPartners;
    // Where a partner member's anchor (less the partner's turn) must lie:
    // spans of (facet anchor - turn) for a turn, of (pi - 2 turn - facet
    // anchor) for a mirror line. full: every angle.
    std::vector<Span> reach;
    bool full = false;
  };
  // Which facets a reach certifies under each turn k: the facets whose
  // shape does not reach every angle, each with its ranges of k (by k, from
  // ranges[end[i - 1]] to ranges[end[i] - 1]), and for each k how many of
  // them are certified.
  struct Certificates {
    std::vector<int> facets;
    std::vector<std::pair<int, int>> ranges;
    std::vector<size_t> end, cursor;  // cursor: the first range not wholly before the last k asked
    std::vector<int> certified;
    int needed = 0;
    // The listed facets not certified under k (k only grows from one call
    // to the next).
    void Uncertified(int k, std::vector<int>& out);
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

  static constexpr int kAlways = -1;  // shape of a facet matched under any turn

  static Turn TurnOf(int k, int teeth);
  int Count(int teeth, bool mirror);

  // ---- Exact tests -----------------------------------------------------------
  // The polygon facet is compared as: itself (turns) or turned and mirrored.
  const FacetPolygon& Query(int facet, const Turn& turn, bool mirror);
  // The polygon turned is covered by the query.
  bool TurnedCovered(int polygon, const FacetPolygon& query, const Turn& turn);
  // Some polygon of the set, turned, is covered by the query.
  bool AnyCovered(const FacetPolygon& query, const Turn& turn);
  bool FacetMatched(int facet, const Turn& turn, bool mirror);
  bool AllMatched(const Turn& turn, bool mirror, int& lastFailed);
  // The facets listed are matched; the one that failed last first when
  // listed.
  bool SomeMatched(const std::vector<int>& facets, const Turn& turn, bool mirror, int& lastFailed);
  void AddFilter(int facet, int teeth, int count, bool mirror);
  // The filter's facet against the polygons whose window holds k (k only
  // grows from one call to the next).
  bool FilterMatched(Filter& filter, int k, const Turn& turn, bool mirror);
  // f(polygon) for the polygons whose anchor lies in the cells of the box,
  // until it returns true.
  template <typename F>
  void ForEachNearAnchor(const Vec3d& lo, const Vec3d& hi, F&& f) const;

  // ---- Certificates ----------------------------------------------------------
  void Prepare();
  void BuildShapes();
  // The shapes' reach for turns or for mirror lines.
  void SetReach(bool mirror);
  void CertifiedRanges(int teeth, int count, bool mirror, Certificates& out) const;

  std::vector<const FacetPolygon*> polygons_;
  bool prepared_ = false;
  bool finite_ = true;  // every coordinate finite
  double margin_ = 0;   // room left for rounding
  int first_ = -1;      // first polygon with vertices
  // The anchors of the polygons whose coordinates are all finite, by grid
  // cell.
  std::vector<std::pair<uint64_t, int>> cells_;
  std::vector<uint32_t> seen_;
  uint32_t stamp_ = 0;
  FacetPolygon turned_, query_;

  std::vector<Shape> shapes_;
  std::vector<int> shapeOf_;      // per polygon: its shape, or kAlways
  std::vector<double> anchorOf_;  // per polygon: its anchor's angle

  std::vector<Filter> filters_;
};
