/*
 * Combines a draggable track and a numeric field that edit the same number. A drag and a report
 * from the field both end in SetValue, which clamps, rounds for display and notifies the parent.
 * PlaceRow then passes the rounded value back to the field, and KnobX places the knob from it, so
 * both show the same figure. DrawRow runs PlaceRow first, since hit tests, drags and drawing
 * depend on the geometry stored there.
 */
#include "framework/ui/UIPropertySlider.h"

#include <cmath>

#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIRangeMath.h"
#include "framework/ui/UITextEditing.h"

UIPropertySlider::UIPropertySlider(UIControl* parentControl, const char* titleText)
    : UIStackableControl(parentControl) {
  CopyCut(title, kTitleSize, titleText);
  label = title;
  edit = new UINumericEdit(this);
}

UIPropertySlider::~UIPropertySlider() { delete edit; }

// Rounding works on the clamped value and leaves value itself unrounded. In integer mode 2.5 shows
// as 3 and -2.5 as -2. With a resolution of 10, 0.37 becomes 3.7, is cut to 3 and shows as 0.3.
// Integer mode takes precedence over resolution.
void UIPropertySlider::SetValue(float v) {
  value = ClampToRange(v, min, max);
  if (integerMode == 1) {
    shownValue = std::floor(value + 0.5f);
  } else if (resolution != 0.0f) {
    // Cut toward zero as a float, so a huge product cannot overflow an int.
    const float steps = std::trunc(value * resolution);
    shownValue = std::isfinite(steps) ? steps / resolution : value;
  } else {
    shownValue = value;
  }
  if (notify && parent) parent->OnNotify(this, UIEvents::Pressed);
}

void UIPropertySlider::GetRange(float* lo, float* hi) {
  if (lo) *lo = min;
  if (hi) *hi = max;
}

void UIPropertySlider::PlaceRow(float x, float y, float width) {
  const float u = UIMetrics[MetricUnit];
  const float m = 0.2f * u;
  trackLeft = x + m;
  trackTop = y + u;
  trackRight = x + width - 2.0f * u - m;
  trackBottom = y + 2.0f * u;
  trackCentreX = 0.5f * (trackLeft + trackRight);
  trackCentreY = 0.5f * (trackTop + trackBottom);
  edit->SetBounds(trackRight + m, trackTop, x + width - m, trackBottom);
  edit->textSize = UIMetrics[MetricSmallText];
  edit->SetValue(shownValue);  // ignored while the user is typing in it
  SetBounds(x, y, x + width, y + 2.0f * u);
}

// The travel is inset by 1 at each end of the track. Because it uses the shown value, the knob
// moves in steps when rounding is on.
float UIPropertySlider::KnobX() const {
  const float a = trackLeft + 1.0f, b = trackRight - 1.0f;
  return a + (b - a) * RangeFraction(shownValue - min, max - min);
}

UIControl* UIPropertySlider::HitTest(int id, float x, float y) {
  if (!visible || x < left || x > right || y < top || y > bottom) return nullptr;
  // The field lies inside the row's rectangle, so it must be asked first or the row would take its
  // presses.
  if (UIControl* hit = edit->HitTest(id, x, y)) return hit;
  return this;
}

bool UIPropertySlider::OnPointerDown(int id, float x, float y) {
  // Only a press on the track starts a drag; one on the title is consumed without changing the
  // value.
  if (x >= trackLeft && x <= trackRight && y >= trackTop && y <= trackBottom) {
    dragging = 1;
    pressed = 1;
  }
  return OnPointerMove(id, x, y);
}

bool UIPropertySlider::OnPointerMove(int, float x, float) {
  if (dragging) {
    // A track from 100 to 300 with x = 150 gives t = 0.25, which is 5 in a range of 0 to 20.
    // Clamping holds the end value when the pointer leaves the track.
    const float t = Clamp01(RangeFraction(x - trackLeft, trackRight - trackLeft));
    SetValue(min + (max - min) * t);
  }
  return true;
}

bool UIPropertySlider::OnPointerUp(int, float, float) {
  dragging = 0;
  pressed = 0;
  return true;
}

bool UIPropertySlider::OnNotify(UIControl* sender, int) {
  // What the field reports goes no further than this row's own SetValue.
  if (sender && sender == edit) SetValue(edit->GetValue());
  return true;
}

bool UIPropertySlider::OwnStateMayChange() { return AnyMayChange({edit}); }

void UIPropertySlider::DrawRow(float x, float y, float width) {
  if (!visible) return;
  const float u = UIMetrics[MetricUnit];
  const float m = 0.2f * u;
  const float L = UIMetrics[MetricLabelText];
  PlaceRow(x, y, width);

  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourLabelText]);
    UIFont->DrawText(title, 0, x + m, y + 0.66f * u - 0.5f * L, L);
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }
  DrawPlainFill(trackLeft, trackCentreY - 0.1f * u, trackRight, trackCentreY + 0.1f * u,
                ThemeColours[ColourSliderFill]);
  const float kx = KnobX();
  const float half = 0.05f * u + 0.5f;
  DrawPlainFill(kx - half, trackTop + 1.0f, kx + half, trackBottom - 1.0f, 0.9f, 0.9f, 0.9f, 1.0f);
  DrawRectOutline(kx - half, trackTop, kx + half, trackBottom, 0.1f, 0.1f, 0.1f, 1.0f);

  edit->Draw();
}
