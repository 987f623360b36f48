/*
 * Draws a labelled check box as one panel row and changes its state when pressed. DrawRow places
 * the row before painting it, and HitTest compares against that stored rectangle, so presses
 * follow the last placed position. A press updates the flags first and only then notifies the
 * parent, which can therefore read the new state at once. Boxes of a radio group share one array
 * of pointers, through which the pressed box clears the others.
 */
#include "framework/ui/UIPropertyCheckbox.h"

#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIColourSlot.h"
#include "framework/ui/UITextEditing.h"

UIPropertyCheckbox::UIPropertyCheckbox(UIControl* parentControl, Group* radioGroup,
                                       const char* labelText)
    : UIStackableControl(parentControl), group(radioGroup) {
  // Named with its class because a virtual call made in a constructor never reaches a derived
  // override.
  UIPropertyCheckbox::SetLabel(labelText);
  if (group) group->push_back(this);
}

void UIPropertyCheckbox::SetLabel(const char* labelText) {
  CopyCut(text, kTextSize, labelText);
  // label points into this object's own buffer, so the caller's string need not outlive the call.
  label = text;
}

float UIPropertyCheckbox::GetRowHeight() { return 1.6f * UIMetrics[MetricUnit]; }

void UIPropertyCheckbox::PlaceRow(float x, float y, float width) {
  SetBounds(x, y, x + width, y + GetRowHeight());
}

UIControl* UIPropertyCheckbox::HitTest(int, float x, float y) {
  if (!visible) return nullptr;
  return (x >= left && x <= right && y >= top && y <= bottom) ? this : nullptr;
}

bool UIPropertyCheckbox::OnPointerDown(int, float, float) {
  if (group) {
    if (checked) return true;  // the checked member stays checked, silently
    for (UIPropertyCheckbox* member : *group)
      if (member) member->checked = 0;
    // Must follow the loop, which clears this box too; set earlier, it would leave the whole group
    // unchecked.
    checked = 1;
  } else {
    checked = checked ? 0 : 1;
  }
  if (parent) parent->OnNotify(this, UIEvents::Pressed);
  return true;
}

void UIPropertyCheckbox::DrawRow(float x, float y, float width) {
  if (!visible) return;
  const float u = UIMetrics[MetricUnit];
  const float M = UIMetrics[MetricMargin];
  const float L = textSize > 0.0f ? textSize : UIMetrics[MetricLabelText];
  PlaceRow(x, y, width);

  const float x0 = x + M, y0 = y + 0.5f * u, x1 = x + M + 0.8f * u, y1 = y + 1.3f * u;
  DrawPlainFill(x0, y0, x1, y1, ThemeColours[ColourPanelBackground]);
  const float* edge = ThemeColours[ColourBand];
  DrawRectOutline(x0, y0, x1, y1, edge[0], edge[1], edge[2], edge[3]);
  if (checked) {
    // The check mark: texels 32.5..64 across, 0..32 down.
    constexpr ControlsAtlas::Window mark = ControlsAtlas::ToWindow({32.5f, 0.0f, 64.0f, 32.0f});
    const float* c = ThemeColours[ColourAccent75];
    DrawTexturedQuad(x + M + 0.1f * u, y + 0.6f * u, x + M + 0.7f * u, y + 1.2f * u, mark.s0, mark.t0,
                     mark.s1, mark.t1, c[0], c[1], c[2], c[3]);
  }
  if (UIFont) {
    UIFont->SetColour(ThemeColour(textColour));
    UIFont->DrawText(text, 0, x + u + 2.0f * M, y + 0.9f * u - 0.5f * L, L);
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }
}
