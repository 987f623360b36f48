// Clip rectangles to scissor boxes, without GL.
#include <gtest/gtest.h>

#include <limits>

#include "framework/gl/ClipRectStack.h"

namespace {

// A 1024 x 768 window: 1.28 pixels a unit, virtual height 600.
constexpr float kW = 1024, kH = 768, kVH = 600;

ClipRecord Rec(float l, float t, float r, float b) { return ClipRecordFromVirtual({l, t, r, b}, kW, kH, kVH); }

TEST(ClipRectStack, ConvertsVirtualUnitsToBottomUpPixels) {
  const ClipRecord c = Rec(100, 50, 300, 250);
  EXPECT_FLOAT_EQ(c.left, 128);
  EXPECT_FLOAT_EQ(c.right, 384);
  EXPECT_FLOAT_EQ(c.top, 768 - 64);
  EXPECT_FLOAT_EQ(c.bottom, 768 - 320);

  // A window or virtual height of 0 gives an empty record, never a division by zero.
  const ClipRecord z = ClipRecordFromVirtual({100, 50, 300, 250}, 0, 0, 0);
  EXPECT_EQ(z.left, 0);
  EXPECT_EQ(z.top, 0);
}

TEST(ClipRectStack, NestedRectanglesClipToTheirOverlapAndUnwind) {
  ClipRectStack s;
  EXPECT_FALSE(s.Scissor().enabled);

  s.Push(Rec(100, 50, 300, 250));
  ScissorBox b = s.Scissor();
  EXPECT_TRUE(b.enabled);
  EXPECT_EQ(b.x, 128);
  EXPECT_EQ(b.y, 448);
  EXPECT_EQ(b.width, 256);
  EXPECT_EQ(b.height, 256);

  // Partly overlapping inner rectangle: the intersection.
  s.Push(Rec(200, 0, 400, 100));
  b = s.Scissor();
  EXPECT_EQ(b.x, 256);
  EXPECT_EQ(b.width, 128);
  EXPECT_EQ(b.y, 768 - 128);
  EXPECT_EQ(b.height, 64);

  // Popping the inner one gives the outer one alone; the last pop turns clipping off.
  EXPECT_TRUE(s.Pop());
  b = s.Scissor();
  EXPECT_EQ(b.x, 128);
  EXPECT_EQ(b.width, 256);
  EXPECT_TRUE(s.Pop());
  EXPECT_FALSE(s.Scissor().enabled);
}

TEST(ClipRectStack, EmptyIntersectionHasZeroSizeNeverNegative) {
  struct Case {
    UIRect a, b;
  } cases[] = {
      {{0, 0, 100, 100}, {200, 0, 300, 100}},  // side by side
      {{0, 0, 100, 100}, {0, 200, 100, 300}},  // one above the other
      {{0, 0, 100, 100}, {300, 300, 400, 400}},
      {{50, 50, 10, 10}, {0, 0, 100, 100}},    // an inverted rectangle
  };
  for (const Case& c : cases) {
    ClipRectStack s;
    s.Push(ClipRecordFromVirtual(c.a, kW, kH, kVH));
    s.Push(ClipRecordFromVirtual(c.b, kW, kH, kVH));
    const ScissorBox box = s.Scissor();
    EXPECT_TRUE(box.enabled);
    EXPECT_GE(box.width, 0);
    EXPECT_GE(box.height, 0);
    EXPECT_EQ(box.width * box.height, 0);
  }
}

TEST(ClipRectStack, PopOnEmptyStackDoesNothing) {
  ClipRectStack s;
  EXPECT_FALSE(s.Pop());
  EXPECT_EQ(s.Depth(), 0u);
  s.Push(Rec(0, 0, 10, 10));
  EXPECT_TRUE(s.Pop());
  EXPECT_FALSE(s.Pop());
}

TEST(ClipRectStack, WildCoordinatesStayInsideIntRange) {
  ClipRectStack s;
  s.Push(Rec(-1e30f, -1e30f, 1e30f, 1e30f));
  s.Push(ClipRecord{std::numeric_limits<float>::quiet_NaN(), 0, 10, 10});
  const ScissorBox b = s.Scissor();  // must not be an undefined conversion
  EXPECT_GE(b.width, 0);
  EXPECT_GE(b.height, 0);
}

}  // namespace
