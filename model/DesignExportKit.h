#pragma once
// A small kit offered beside the exports for XML-like text and for mapping
// 2-D coordinates onto a drawing; nothing in the program calls it yet.

#include <string>
#include <utility>
#include <vector>

// "\t<name " / "</name>\n" / "/>\n".
std::string XmlOpenTagStart(const std::string& name);
std::string XmlCloseTag(const std::string& name);
std::string XmlEmptyTagEnd();

// Component-wise minimum / maximum of (x, y) pairs; found is false for an
// empty list.
std::pair<double, double> MinPoint2(const std::vector<std::pair<double, double>>& points, bool& found);
std::pair<double, double> MaxPoint2(const std::vector<std::pair<double, double>>& points, bool& found);

// Maps design coordinates onto a drawing: scaled, offset, and mirrored about
// the origin on x for orientations 2 and 3 and on y for 1 and 3.
struct AxisMapping {
  double originX = 0;
  double originY = 0;
  double scale = 1;
  int orientation = 0;
  double offsetX = 0;
  double offsetY = 0;

  double MapX(double x) const;
  double MapY(double y) const;
  double MapLength(double d) const { return d * scale; }
};
