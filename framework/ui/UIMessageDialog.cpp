/*
 * Builds, sizes and draws a message box and turns the press of one of its controls into a result.
 * Layout does all the measuring and placing; Show runs it once in advance and Draw repeats it, so
 * that changed texts and drags take effect in the next frame. OnNotify stores the result before it
 * hides the box, so the owner can read it on hearing of the closing.
 */
#include "framework/ui/UIMessageDialog.h"

#include <algorithm>

#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UILatch.h"

namespace {

// A null text or an absent font measures 0, so Layout can pass the title unchecked.
float TextWidth(const char* text, float size) {
  return (text && UIFont) ? UIFont->GetTextWidth(text, size) : 0.0f;
}

bool HasText(const char* text) { return text && text[0] != '\0'; }

UIImageSelector* MakeButton(UIControl* parent, const char* caption) {
  // The button gets its real place, size and colours from placeButton in Layout.
  auto* b = new UIImageSelector(parent, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  b->SetCaption(caption);
  return b;
}

}  // namespace

UIMessageDialog::UIMessageDialog(UIControl* parentControl, int dialogType)
    : UIMovableDialog(parentControl) {
  // A type out of range, such as 3, becomes an OK box. One branch below therefore always runs, and
  // the pointers of the other types stay null, which Show and OnNotify rely on.
  type = (dialogType >= TypeOk && dialogType <= TypeLatch) ? dialogType : TypeOk;
  if (type == TypeOk) {
    firstButton = MakeButton(this, "OK");
    AddChild(firstButton);
  } else if (type == TypeYesNo) {
    firstButton = MakeButton(this, "No");
    secondButton = MakeButton(this, "Yes");
    AddChild(firstButton);
    AddChild(secondButton);
  } else {
    latch = new UILatch(this);
    AddChild(latch);
  }
}

UIMessageDialog::~UIMessageDialog() {
  delete firstButton;
  delete secondButton;
  delete latch;
}

void UIMessageDialog::Show() {
  if (latch) latch->Reset();
  Layout();  // hit areas in place before the first frame draws the box
  UIDialog::Show();
}

bool UIMessageDialog::OnNotify(UIControl* sender, int) {
  // The null check matters because the controls of other types are null: without it, a null sender
  // would match secondButton in an OK box and give 1. Another sender closes the box but leaves
  // result as it was.
  if (sender && (sender == firstButton || sender == closeButton)) result = 0;
  else if (sender && (sender == secondButton || sender == latch)) result = 1;
  Hide();
  return true;
}

void UIMessageDialog::Layout() {
  const float m0 = UIMetrics[MetricMargin], m11 = UIMetrics[MetricButton], m12 = UIMetrics[MetricSmallButton],
              m15 = UIMetrics[MetricDialogText];

  // Size from the texts; a line that is set takes its height even when empty.
  float w = type == TypeYesNo ? 270.0f : 160.0f;
  w = std::max(w, TextWidth(title, m15) + m11);  // a long title stops short of the close button
  // With m0 = 5, m15 = 20 and m11 = 40 the height is 10 + 60 + 40 = 110, and two lines add 25 each
  // to make 160.
  float h = 2.0f * m0 + 3.0f * m15 + m11;
  for (const char* line : {line1, line2}) {
    if (!line) continue;
    w = std::max(w, TextWidth(line, m15));
    h += m15 + m0;
  }
  // The cap is the width of the virtual screen, so PlacePanel can fit the panel in horizontally.
  const float W = std::min(8.0f * m0 + w, 800.0f);
  const float H = h;

  // Kept on screen, except while dragged: the first frame after the drag
  // brings it back.
  PlacePanel(W, H);
  const float cx = centreX;
  titleBar = {left, top, right, top + m15 + 3.0f * m0};

  closeButton->SetPosition(right - m11 * 0.5f - m0, top + m11 * 0.5f + m0, m11, m11);

  const float y = bottom - 3.0f * m0;
  auto placeButton = [&](UIImageSelector* b, float x) {
    b->SetPosition(x, y - m11 * 0.5f, 2.0f * m12, m12);
    b->SetColour(ThemeColours[ColourMessageButton]);
    b->captionSize = m15;
    for (int i = 0; i < 4; ++i) b->captionColour[i] = ThemeColours[ColourMessageButtonText][i];
  };
  if (type == TypeOk) {
    placeButton(firstButton, cx);
  } else if (type == TypeYesNo) {
    // The buttons sit m11 to either side of the centre, with "Yes" on the left.
    placeButton(firstButton, cx + m11);   // "No"
    placeButton(secondButton, cx - m11);  // "Yes"
  } else {
    latch->SetGeometry(cx, y - m12 * 0.5f, (right - left) - 4.0f * m0, m12);
  }
}

void UIMessageDialog::Draw() {
  Layout();
  const float m0 = UIMetrics[MetricMargin], m15 = UIMetrics[MetricDialogText];

  DrawViewBeneath(true);
  DrawPlainFill({left, top, right, bottom}, ThemeColours[ColourDialogPanel]);
  DrawPlainFill(titleBar, ThemeColours[ColourDialogTitleBar]);
  DrawRectOutlineV({left, top, right, bottom}, ThemeColours[ColourOutline]);

  if (UIFont) {
    // Centres the text in the title bar: with m0 = 5 and m15 = 20 the bar is 35 tall and the title
    // starts 7.5 below its top.
    float y = (titleBar.top + titleBar.bottom) * 0.5f - m15 * 0.5f;
    if (HasText(title)) {
      UIFont->SetColour(ThemeColours[ColourDialogText]);
      UIFont->DrawText(title, 0, left + m0, y, m15);
      y += 2.0f * m15;
    }
    // An empty line takes its height in the size but is not drawn: the next
    // line moves up into its place.
    UIFont->SetColour(ThemeColours[ColourBodyText]);
    for (const char* line : {line1, line2}) {
      if (!HasText(line)) continue;
      UIFont->DrawText(line, 1, centreX, y, m15);
      y += m15 + m0;
    }
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }

  UIDialog::Draw();
}
