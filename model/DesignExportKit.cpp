/*
 * Builds tag strings, finds the corner points of 2-D point lists and maps coordinates onto a
 * drawing, with no state shared between calls.
 */
#include "model/DesignExportKit.h"

std::string XmlOpenTagStart(const std::string& name) { return "\t<" + name + " "; }
std::string XmlCloseTag(const std::string& name) { return "</" + name + ">\n"; }
std::string XmlEmptyTagEnd() { return "/>\n"; }

namespace {

template <typename Pick>
std::pair<double, double> Extreme(const std::vector<std::pair<double, double>>& points, bool& found, Pick pick) {
  found = !points.empty();
  if (!found) return {0, 0};
  // Each component is folded separately, so the result need not be a listed point: the minimum of
  // (1, 5) and (3, 2) is (1, 2).
  std::pair<double, double> r = points[0];
  for (const auto& p : points) {
    r.first = pick(r.first, p.first);
    r.second = pick(r.second, p.second);
  }
  return r;
}

}  // namespace

std::pair<double, double> MinPoint2(const std::vector<std::pair<double, double>>& points, bool& found) {
  return Extreme(points, found, [](double a, double b) { return b < a ? b : a; });
}

std::pair<double, double> MaxPoint2(const std::vector<std::pair<double, double>>& points, bool& found) {
  return Extreme(points, found, [](double a, double b) { return b > a ? b : a; });
}

double AxisMapping::MapX(double x) const {
  // The offset is added before scaling, so it is in design units: x 3, offsetX 1 and scale 2 give
  // 8, or 2 when mirrored with originX 10.
  const double v = (x + offsetX) * scale;
  return (orientation == 2 || orientation == 3) ? originX - v : v;
}

double AxisMapping::MapY(double y) const {
  const double v = (y + offsetY) * scale;
  // The origin counts only when mirrored; otherwise it is ignored.
  return (orientation == 1 || orientation == 3) ? originY - v : v;
}
