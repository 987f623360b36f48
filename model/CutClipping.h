#pragma once
// Clipping a facet by one plane of a cut, with the work skipped where its
// outcome is known in advance. The cutting engine and the rebuild clip
// every facet by every plane, and most planes miss most facets.

#include "model/Facet.h"
#include "model/Vec3.h"

// The same outcome as ClipFacetByPlane(facet, normal, cut, offset):
// - every vertex more than 1e-5 outside the plane: the polygon empties and
//   cut receives nothing (no vertex is on the plane, no edge crosses it);
// - every vertex more than 1e-5 inside: cut receives nothing and every
//   vertex is kept, so the polygon only goes through the de-duplication and
//   ordering that ClipFacetByPlane ends with. When `settled` is set, the
//   polygon has been through them already (it is the result of a clip or of
//   the same de-duplication and ordering), and repeating them leaves it as
//   it is, so nothing is done.
// - otherwise ClipFacetByPlane runs.
// Returns false when the polygon is certainly unchanged.
bool ClipFacetUnlessClear(Facet& facet, const Vec3d& normal, Facet& cut, double offset, bool settled);
