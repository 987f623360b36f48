// The shared records: a new request, the pixel layout, the view tangent.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "render/RenderJob.h"

TEST(RenderRecords, NewRequestIsZeroedWithDensityOne) {
  RenderJob r;
  EXPECT_EQ(kJobFree, r.state.load());
  EXPECT_EQ(0, r.cancel.load());
  EXPECT_EQ(1.0f, r.colourDensity);
  EXPECT_EQ(0.0f, r.refractiveIndex);
  EXPECT_EQ(0, r.bounces);
  EXPECT_EQ(0, r.size);
  EXPECT_TRUE(r.triangles.empty());
  EXPECT_EQ(nullptr, r.pixels);
  EXPECT_EQ(0u, r.ticket);
}

TEST(RenderRecords, PixelIsNineFloatsInOrder) {
  const RenderPixel p;
  // Reads the struct as an array starting at its first member, so the test also fails if a field
  // is moved or another is slipped in between.
  const float* v = &p.red;
  const float fresh[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(fresh[i], v[i]) << i;
  EXPECT_EQ(&p.tableFlag, v + 8);
  EXPECT_EQ(&p.iso, v + 4);
}

TEST(RenderRecords, ViewTangentIsTanOfOneAndAnEighthDegrees) {
  // The exact bits are compared because the float comparison below accepts a few neighbouring
  // values, and a neighbour must not pass here.
  EXPECT_EQ(0x3CA0DEC7u, std::bit_cast<uint32_t>(kViewTangent));
  EXPECT_FLOAT_EQ(static_cast<float>(std::tan(1.125 * M_PI / 180)), kViewTangent);
  // The printed rounding is another float.
  EXPECT_NE(kViewTangent, 0.0196375f);
}
