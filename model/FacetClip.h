#pragma once
// Clipping one facet polygon by one plane, and small measures of a facet.

#include "model/CutPlane.h"
#include "model/Facet.h"
#include "model/Vec3.h"

// Clips the facet by the plane (normal, offset): its polygon becomes the part
// with normal . p + offset >= 1e-8 (single-precision 1e-8) plus the points
// where the plane crosses or touches its edges, de-duplicated within 0.0002
// and ordered about the facet normal. A corner within 1e-5 of the plane is
// where the plane meets both its edges: no crossing point is taken beside it.
// Those points are also appended to cut.polygon, where the caller assembles
// the plane's new facet.
// A facet wholly on the removed side ends empty (or with its on-plane points).
void ClipFacetByPlane(Facet& facet, const Vec3d& normal, Facet& cut, double offset);

// Area of the polygon as a fan from its first vertex; 0 below 3 vertices.
double PolygonArea(const Facet& facet);

// Smallest squared edge length of the closed polygon, counted from 100
// (0 when no edge is shorter); 0 for an empty polygon.
double ShortestEdgeSquared(const Facet& facet);

// The plane of the facet: its normal, offset |normal . first vertex| (0 for
// an empty polygon), not primary.
CutPlane PlaneFromFacet(const Facet& facet);
