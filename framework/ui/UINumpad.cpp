/*
 * Presents a panel of keys and turns key presses into key codes for one numeric field. Presses
 * come in through OnNotify and typed keys through OnKey; both lead to the target's OnKey, so the
 * field decides what is accepted and holds the text, which the pad reads back through GetText.
 * Layout runs in Show and again in each Draw, so geometry, colours and key visibility follow the
 * current metrics, theme and flags. Show and Hide exchange the position through statics shared by
 * all pads.
 */
#include "framework/ui/UINumpad.h"

#include <algorithm>

#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"

bool UINumpad::positionRemembered = false;
float UINumpad::rememberedX = 0.0f;
float UINumpad::rememberedY = 0.0f;

namespace {

UIImageSelector* MakeKey(UIControlCollection* pad, const char* caption) {
  auto* key = new UIImageSelector(pad, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  key->SetCaption(caption);
  pad->AddChild(key);
  return key;
}

}  // namespace

UINumpad::UINumpad(UIControl* parentControl, UINumericEdit* targetField)
    : UIMovableDialog(parentControl), target(targetField) {
  const char digits[] = "0123456789";
  for (int i = 0; i < 10; ++i) {
    const char caption[2] = {digits[i], '\0'};
    digitKeys[i] = MakeKey(this, caption);
  }
  backspaceKey = MakeKey(this, "<");
  minusKey = MakeKey(this, "-");
  pointKey = MakeKey(this, ".");
}

UINumpad::~UINumpad() {
  for (auto* key : digitKeys) delete key;
  delete backspaceKey;
  delete minusKey;
  delete pointKey;
}

void UINumpad::ForgetPosition() {
  positionRemembered = false;
  rememberedX = rememberedY = 0.0f;
}

int UINumpad::HideIfZero(int flag) {
  if (flag == 0) Hide();
  return 1;
}

void UINumpad::Show() {
  if (positionRemembered) {
    centreX = rememberedX;
    centreY = rememberedY;
  }
  Layout();  // hit areas in place before the first frame
  UIDialog::Show();
}

void UINumpad::Hide() {
  // A pad that is already hidden must not write its old centre over the position shared with other
  // pads.
  if (!shown) return;
  rememberedX = centreX;
  rememberedY = centreY;
  UIDialog::Hide();  // the field hears event 2
}

bool UINumpad::InPanel(float x, float y) const {
  return x >= left && x <= right && y >= top && y <= bottom;
}

void UINumpad::SendToTarget(KeyCode code) {
  if (target) target->OnKey(code);
}

UIControl* UINumpad::HitTest(int id, float x, float y) {
  for (size_t i = 0; i < children.size(); ++i) {
    if (UIControl* hit = children[i]->HitTest(id, x, y)) return hit;
  }
  return this;  // nothing under the pad receives the pointer
}

bool UINumpad::OnPointerDown(int id, float x, float y) {
  if (!InPanel(x, y)) {
    // Closes, and the same press goes to whatever now lies under the pointer.
    Hide();
    if (gPointerManager) gPointerManager->PointerDown(id, x, y);
    return true;
  }
  // Only the flag is set here; the coordinates are stored when the pad is hidden.
  if (BeginDrag(x, y)) positionRemembered = true;
  return true;
}

// Enter closes the pad and goes no further. For other keys the caller gets the field's own answer,
// so a '.' the field refuses returns false.
bool UINumpad::OnKey(KeyCode code) {
  if (code == KeyCodes::Enter) {
    Hide();
    return true;
  }
  return target ? target->OnKey(code) : false;
}

bool UINumpad::OnNotify(UIControl* sender, int) {
  if (sender == backspaceKey) {
    SendToTarget(KeyCodes::Backspace);
  } else if (sender == closeButton) {
    Hide();
  } else if (sender == minusKey) {
    SendToTarget('-');
  } else if (sender == pointKey) {
    SendToTarget('.');
  } else {
    for (int i = 0; i < 10; ++i)
      if (sender == digitKeys[i]) SendToTarget('0' + i);
  }
  return true;
}

// The field answers an empty string while part of its text is selected, and it selects all of its
// text just before opening the pad, so the display starts blank.
const char* UINumpad::GetText() { return target ? target->GetText() : ""; }

void UINumpad::Layout() {
  const float m0 = UIMetrics[MetricMargin], m11 = UIMetrics[MetricButton], m13 = UIMetrics[MetricUnit];
  const float m14 = UIMetrics[MetricLargeText], m15 = UIMetrics[MetricDialogText];
  // With m13 = 40 and a screen 768 high, H is min(600, 768) = 600 and W is 0.65 x 600 = 390.
  const float H = std::min(15.0f * m13, VirtualScreenHeight);
  const float W = std::min(0.65f * H, 800.0f);
  PlacePanel(W, H);
  titleBar = {left, top, right, top + m15 + 3.0f * m0};
  closeButton->SetPosition(right - m11 * 0.5f - m0, top + m11 * 0.5f + m0, m11, m11);

  const float s = 2.0f * m0 + m14;
  backspaceKey->SetPosition(right - m0 - s * 0.5f, titleBar.bottom + 2.0f * m0 + s * 0.5f, s, s);
  const float displayTop = titleBar.bottom + 2.0f * m0;
  displayBox = {left + m0, displayTop, right - 2.0f * m0 - s, displayTop + s};

  const float columns[3] = {left + W / 6.0f, left + W * 0.5f, left + 5.0f * W / 6.0f};
  const float keyWidth = W / 3.0f - 2.0f * m0;
  const float G = bottom - titleBar.bottom - m11;
  // Row centres lie 2r apart, and r is chosen so that neighbouring keys are m0 apart. With G = 400
  // and m0 = 8, r is 46, the centres are 92 apart and the keys 84 high: a gap of 8, and 4 below
  // the last row.
  const float r = (G - 4.0f * m0) / 8.0f;
  const float keyHeight = G / 4.0f - 2.0f * m0;
  const float rows[4] = {bottom - 7.0f * r, bottom - 5.0f * r, bottom - 3.0f * r, bottom - r};
  UIImageSelector* const grid[4][3] = {{digitKeys[7], digitKeys[8], digitKeys[9]},
                                       {digitKeys[4], digitKeys[5], digitKeys[6]},
                                       {digitKeys[1], digitKeys[2], digitKeys[3]},
                                       {minusKey, digitKeys[0], pointKey}};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col)
      grid[row][col]->SetPosition(columns[col], rows[row], keyWidth, keyHeight);
  // The field sets both flags before it calls Show, because Show already lays out the keys.
  minusKey->visible = minusAllowed;
  pointKey->visible = pointAllowed;

  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i] == closeButton) continue;
    // The cast relies on every child except the close button coming from MakeKey; a child of
    // another type must be skipped here too.
    auto* key = static_cast<UIImageSelector*>(children[i]);
    key->SetColour(ThemeColours[ColourButton]);
    key->captionSize = m15;
    for (int c = 0; c < 4; ++c) key->captionColour[c] = ThemeColours[ColourButtonText][c];
  }
}

void UINumpad::Draw() {
  Layout();
  const float m14 = UIMetrics[MetricLargeText];
  DrawViewBeneath(false);
  DrawPlainFill(left, top, right, bottom, ThemeColours[ColourDialogTitleBar]);
  // Covers all but the title strip of the fill before it, which leaves the title bar in its own
  // colour.
  DrawPlainFill(left, titleBar.bottom, right, bottom, ThemeColours[ColourDialogPanel]);
  DrawRectOutlineV({left, top, right, bottom}, ThemeColours[ColourOutline]);
  DrawPlainFill(displayBox, ThemeColours[ColourFieldBackground]);
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourFieldText]);
    UIFont->DrawText(GetText(), 1, (displayBox.left + displayBox.right) * 0.5f,
                     (displayBox.top + displayBox.bottom) * 0.5f - m14 * 0.5f, m14);
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }
  UIDialog::Draw();
  if (UIFont && prompt) {
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    UIFont->DrawText(prompt, 0, 228.0f, 38.0f, 26.0f);
  }
}
