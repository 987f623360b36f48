#pragma once
// Closure and orientation checks of triangle meshes: the design's own
// triangles and the meshes read back from its STL and OBJ exports.

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/Triangle.h"
#include "model/Vec3.h"

namespace testutil {

// A triangle mesh as corner indexes into a vertex list.
struct IndexedMesh {
  std::vector<Vec3f> vertices;
  std::vector<std::array<int, 3>> faces;
};

// Corners equal in all three single-precision coordinates are one vertex.
inline IndexedMesh IndexTriangles(const std::vector<Triangle>& triangles) {
  IndexedMesh mesh;
  std::map<std::tuple<float, float, float>, int> ids;
  for (const Triangle& t : triangles) {
    std::array<int, 3> face{};
    for (int c = 0; c < 3; ++c) {
      const Vec3f& p = t.corners[c];
      auto [it, added] = ids.try_emplace({p.x, p.y, p.z}, static_cast<int>(mesh.vertices.size()));
      if (added) mesh.vertices.push_back(p);
      face[static_cast<size_t>(c)] = it->second;
    }
    mesh.faces.push_back(face);
  }
  return mesh;
}

// Empty when every edge is used by exactly two triangles, once in each
// direction (closed, consistently wound); else what is wrong, for a message.
inline std::string WatertightFault(const IndexedMesh& mesh) {
  std::map<std::pair<int, int>, int> directed;
  for (const auto& f : mesh.faces)
    for (int k = 0; k < 3; ++k) ++directed[{f[static_cast<size_t>(k)], f[static_cast<size_t>((k + 1) % 3)]}];
  std::string fault;
  int shown = 0;
  for (const auto& [edge, count] : directed) {
    const auto back = directed.find({edge.second, edge.first});
    const int reverse = back == directed.end() ? 0 : back->second;
    if (count == 1 && reverse == 1) continue;
    if (++shown > 4) break;
    const Vec3f& a = mesh.vertices[static_cast<size_t>(edge.first)];
    const Vec3f& b = mesh.vertices[static_cast<size_t>(edge.second)];
    fault += "edge (" + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(a.z) + ") - (" +
             std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.z) + ") used " +
             std::to_string(count) + " times, back " + std::to_string(reverse) + " times\n";
  }
  return fault;
}

// Volume enclosed by the triangles, positive when they wind counter-clockwise
// seen from outside (the sum of the tetrahedra the faces form with the origin).
inline double SignedVolume(const IndexedMesh& mesh) {
  double volume = 0;
  for (const auto& f : mesh.faces) {
    const Vec3d a = ToVec3d(mesh.vertices[static_cast<size_t>(f[0])]);
    const Vec3d b = ToVec3d(mesh.vertices[static_cast<size_t>(f[1])]);
    const Vec3d c = ToVec3d(mesh.vertices[static_cast<size_t>(f[2])]);
    volume += Dot(a, Cross(b, c)) / 6;
  }
  return volume;
}

}  // namespace testutil
