#pragma once
// Closure and orientation checks of triangle meshes: the design's own
// triangles and the meshes read back from its STL and OBJ exports.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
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

// The vertices and faces of a Wavefront OBJ text ("v x y z", "f a b c").
inline IndexedMesh ReadObj(const std::string& path) {
  IndexedMesh mesh;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    Vec3f v;
    std::array<int, 3> f{};
    if (std::sscanf(line.c_str(), "v %f %f %f", &v.x, &v.y, &v.z) == 3) mesh.vertices.push_back(v);
    if (std::sscanf(line.c_str(), "f %d %d %d", &f[0], &f[1], &f[2]) == 3) mesh.faces.push_back({f[0] - 1, f[1] - 1, f[2] - 1});
  }
  return mesh;
}

// The path of an installed program, or empty.
inline std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = std::string(path != nullptr ? path : "") + ":/usr/bin:/usr/local/bin";
  std::istringstream in(dirs);
  for (std::string dir; std::getline(in, dir, ':');) {
    const std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Runs the command and returns what it printed (standard error included).
inline std::string RunProgram(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  status = pclose(pipe);
  return output;
}

// A number of admesh's report ("Facets reversed : 0"), -1 when missing.
inline int AdmeshField(const std::string& report, const char* name) {
  const size_t at = report.find(name);
  if (at == std::string::npos) return -1;
  return std::atoi(report.c_str() + report.find(':', at) + 1);
}

}  // namespace testutil
