/*
 * Turns the pointer's position into a knob's progress along a horizontal track and tells the
 * parent when the knob is at the end. SetGeometry has to run first, since hit testing, moves and
 * drawing use the sizes it stores. A press only records its point; moves set progress, and KnobX
 * turns progress back into a position for Draw. The parent is notified during moves, not on
 * release, which puts progress back to 0.
 */
#include "framework/ui/UILatch.h"

#include <cmath>

#include "framework/Clock.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"

UILatch::UILatch(UIControl* parentControl) : UIControl(parentControl) {}

void UILatch::SetGeometry(float cx, float cy, float w, float h) {
  centreX = cx;
  centreY = cy;
  width = w;
  height = h;
  halfWidth = w * 0.5f;
  halfHeight = h * 0.5f;
  // A 200 x 40 track gets an inset of 28, so the knob's centre runs from 28 to 172 along it.
  knobInset = 0.75f * h - 2.0f;
  SetBounds(cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight);
}

float UILatch::KnobX() const {
  return centreX - halfWidth + knobInset + (width - 2.0f * knobInset) * progress;
}

void UILatch::Reset() { progress = 0.0f; }

UIControl* UILatch::HitTest(int, float x, float y) {
  if (!visible) return nullptr;
  // Edges outside.
  if (std::fabs(x - centreX) < halfWidth * hitScaleX && std::fabs(y - centreY) < halfHeight * hitScaleY)
    return this;
  return nullptr;
}

bool UILatch::OnPointerDown(int, float x, float y) {
  pressPointX = currentX = x;
  pressPointY = currentY = y;
  pressing = 1;
  pressed = 1;
  return true;  // the knob moves with the first move, not yet
}

bool UILatch::OnPointerMove(int, float x, float y) {
  const float s0 = centreX - halfWidth + knobInset;
  const float s1 = centreX + halfWidth - knobInset;
  currentX = x;
  currentY = y;
  // A track without travel (too short for its knob) never completes.
  if (!(s1 > s0)) {
    // At height 40 the inset is 28, so a width of 50 leaves 50 - 56 = -6 of travel. Returning here
    // also keeps a zero divisor out of the division below.
    progress = 0.0f;
    return true;
  }
  // The knob jumps to the pointer; every move at or past the end notifies.
  const float p = (x - s0) / (s1 - s0);
  if (p < 0.0f) {
    progress = 0.0f;
  } else if (p > 1.0f) {
    progress = 1.0f;
    // progress is stored before the call, so the parent's handler already reads the end position.
    if (parent) parent->OnNotify(this, UIEvents::Pressed);
  } else if (p >= kCompleteAt) {
    progress = p;
    if (parent) parent->OnNotify(this, UIEvents::Pressed);
  } else {
    progress = p;
  }
  return true;
}

bool UILatch::OnPointerUp(int, float, float) {
  progress = 0.0f;  // released before the end: spring back
  pressing = 0;
  pressed = 0;
  return true;
}

void UILatch::Draw() {
  if (!visible) return;
  DrawPlainFill({centreX - halfWidth, centreY - halfHeight, centreX + halfWidth, centreY + halfHeight},
                ThemeColours[ColourMessageButton]);

  // Three arrows along the track; the lit one runs towards the end.
  const ControlsAtlas::Window arrow = ControlsAtlas::SpriteWindow(ControlsAtlas::PlayArrow);
  const float* c = ThemeColours[ColourMessageButtonText];
  for (int i = 0; i < 3; ++i) {
    const float x = centreX + static_cast<float>(i - 1) * halfWidth * 0.5f;
    const float a = c[3] * (i == litSprite ? 0.25f : 0.1f);
    DrawTexturedQuad(x - 12.0f, centreY - 12.0f, x + 12.0f, centreY + 12.0f, arrow.s0, arrow.t0,
                     arrow.s1, arrow.t1, c[0], c[1], c[2], a);
  }
  spriteTime -= FrameDelta;
  if (spriteTime <= 0.0f) {
    litSprite = (litSprite + 1) % 3;
    // Restarting from 0.25 drops any overshoot, so a long frame moves the light by one arrow, not
    // several.
    spriteTime = 0.25f;
  }

  const float x = KnobX();
  DrawPlainFill(x - knobInset + 2.0f, centreY - halfHeight + 2.0f, x + knobInset - 2.0f,
                centreY + halfHeight - 2.0f, knobColour[0], knobColour[1], knobColour[2],
                knobColour[3]);
}
