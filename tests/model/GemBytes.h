#pragma once
// Builds the bytes of GemCad .gem files for the file tests, little-endian.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/Vec3.h"

namespace testutil {

// Builds .gem bytes, little-endian.
struct GemBytes {
  std::string b;

  GemBytes& U8(uint8_t v) {
    b += static_cast<char>(v);
    return *this;
  }
  GemBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  GemBytes& F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }
  GemBytes& Text(const std::string& t) {
    U8(static_cast<uint8_t>(t.size()));
    b += t;
    return *this;
  }
  // One facet record with a triangle of corners in file coordinates.
  GemBytes& Facet(Vec3d n, uint32_t tier, const std::string& text, const std::vector<Vec3d>& corners) {
    F64(n.x).F64(n.y).F64(n.z).U32(tier).Text(text);
    for (const Vec3d& p : corners) U32(1).F64(p.x).F64(p.y).F64(p.z);
    return U32(0);
  }
  GemBytes& End() { return F64(-99999.0); }
  GemBytes& Trailer(uint32_t symmetry, uint32_t gear, double ri) {
    U32(symmetry).U32(0).U32(gear).F64(ri).U32(32767).U32(0).U32(0);
    for (int i = 0; i < 8; ++i) Text(i == 0 ? "Title" : (i == 7 ? "Footer 4" : ""));
    return *this;
  }
};

}  // namespace testutil
