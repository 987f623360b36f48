#pragma once
// Small point-list helpers of the whole-design edits.

#include <vector>

#include "model/Vec3.h"

// Appends the point unless an exactly equal point is already listed.
void AddUniquePoint(const Vec3d& point, std::vector<Vec3d>& list);
// True when a listed point differs from the given one by less than 0.001 in
// each of x, y and z.
bool ContainsPointNear(const Vec3d& point, const std::vector<Vec3d>& list);
