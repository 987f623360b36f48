#pragma once
// The arithmetic behind PushClipRect / PopClipRect, free of GL: clip records
// in window pixels (bottom-left origin) and the scissor box of their
// intersection.

#include <cstddef>
#include <vector>

#include "framework/gl/DrawPrimitives.h"

// One clip rectangle in window pixels, GL's bottom-left origin.
struct ClipRecord {
  float left, bottom, right, top;
};

// What glScissor / GL_SCISSOR_TEST should be set to.
struct ScissorBox {
  bool enabled;
  int x, y, width, height;  // width and height never negative
};

// Virtual-screen rectangle to window pixels: x scales by W / 800, y flips
// (H - y * H / VH). A window or virtual size of 0 maps everything to 0.
ClipRecord ClipRecordFromVirtual(const UIRect& rect, float windowWidth, float windowHeight,
                                 float virtualHeight);

class ClipRectStack {
 public:
  ClipRectStack() { records_.reserve(16); }

  void Push(const ClipRecord& record) { records_.push_back(record); }
  // Removes the top record; false (and nothing changes) when the stack is empty.
  bool Pop();
  void Clear() { records_.clear(); }
  size_t Depth() const { return records_.size(); }
  const std::vector<ClipRecord>& Records() const { return records_; }

  // Disabled when empty; otherwise the intersection of every record, each
  // value truncated towards zero, an empty intersection giving size 0.
  ScissorBox Scissor() const;

 private:
  std::vector<ClipRecord> records_;
};
