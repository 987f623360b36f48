/*
 * Runs a modal list that fills the screen, where the user picks one line and closes with the
 * button or a double click. Pointer handlers update selected, chosen and the scroll offsets; Draw
 * steps the offsets and paints the lines from the fixed-size buffer. LineAt and Draw share
 * shownOffset, so presses match what is on screen. The outcome is left in chosen and selected for
 * the owner to read, and both closing paths go through Hide.
 */
#include "framework/ui/UIListDialog.h"

#include <algorithm>
#include <cstring>

#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIListScrollBar.h"
#include "framework/ui/UIRangeMath.h"
#include "framework/ui/UITextEditing.h"

namespace {

// Shared by the background and the bands that mask the list, so that the bands blend in.
constexpr float kScreenGrey = 140.0f / 255.0f;

}  // namespace

UIListDialog::UIListDialog(UIControl* parentControl) : UIDialog(parentControl) {
  // Centred at (700, 450), the button spans y 426 to 474, clear of the list box that ends at 410.
  okButton = new UIImageSelector(this, 700.0f, 450.0f, 180.0f, 48.0f, 9.0f, 9.0f);
  okButton->SetFrames(1, 0.0625f, 0.0f, 0.125f, 0.125f);
  okButton->SetCaption("Ok");
  okButton->captionSize = 18.0f;
  okButton->captionColour[0] = okButton->captionColour[1] = okButton->captionColour[2] = 0.0f;
  okButton->captionColour[3] = 1.0f;
  AddChild(okButton);
}

UIListDialog::~UIListDialog() {
  // Taken out of the child list before it is deleted, so the base destructor does not meet a
  // dangling pointer.
  RemoveChild(okButton);
  delete okButton;
}

void UIListDialog::Clear() {
  lineCount = 0;
  chosen = 0;
  dragging = 0;
  thumbDragging = 0;
  std::memset(lines, 0, sizeof lines);
}

void UIListDialog::Dismiss(int flag) {
  if (flag != 0) return;
  chosen = 0;
  Hide();
}

void UIListDialog::SetTitle(const char* text) { CopyCut(title, kTitleSize, text); }

void UIListDialog::SetLine(int index, const char* text) {
  if (index < 0 || index >= kMaxLines) return;
  CopyCut(lines + index * kLineSize, kLineSize, text);
}

const char* UIListDialog::Line(int index) const {
  if (index < 0 || index >= kMaxLines) return "";
  return lines + index * kLineSize;
}

// Owners write lineCount directly, so loops and scroll limits go through this clamp to stay inside
// the buffer.
int UIListDialog::LineCount() const { return std::clamp<int>(lineCount, 0, kMaxLines); }

// ---------------------------------------------------------------------------
// Scroll model
// ---------------------------------------------------------------------------

float UIListDialog::MaxOffset() const {
  // The box is 360 high and holds 9 lines of 40, so 12 lines give a largest offset of 3 x 40 =
  // 120.
  const int visibleLines = static_cast<int>((kBoxBottom - kBoxTop) / kLineHeight);
  return kLineHeight * static_cast<float>(std::max(0, LineCount() - visibleLines));
}

void UIListDialog::StepScroll() { StepOffsets(MaxOffset()); }

int UIListDialog::LineAt(float y) const { return ListRowAt(y - kBoxTop + shownOffset, kLineHeight); }

void UIListDialog::ScrollToPointer(float y) {
  // Not clamped here: the per-frame step limits what is shown.
  const float w = scrollBarWidth;
  // With a bar of 56, y 78 maps to 0 and y 382 to the largest offset. At the box top, y 50, a
  // largest offset of 120 gives about -11 until the next step.
  scrollOffset = MaxOffset() * RangeFraction(y - kBoxTop - w * 0.5f, (kBoxBottom - kBoxTop) - w);
}

float UIListDialog::ThumbCentre() const {
  return ListThumbCentre(kBoxTop, kBoxBottom - kBoxTop, scrollBarWidth, shownOffset, MaxOffset());
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

bool UIListDialog::InBox(float x, float y) {
  return x >= kBoxLeft && x <= kBoxRight && y >= kBoxTop && y <= kBoxBottom;
}

bool UIListDialog::InThumbZone(float x, float y) const {
  return y >= kBoxTop && y <= kBoxBottom && x >= kBoxRight - scrollBarWidth - 4.0f && x <= kBoxRight;
}

UIControl* UIListDialog::HitTest(int id, float x, float y) {
  UIControl* hit = UIControlCollection::HitTest(id, x, y);
  // Claiming points that no child takes is what makes the dialog modal: presses beside the list
  // end here too.
  return hit ? hit : this;
}

bool UIListDialog::OnPointerDown(int, float x, float y) {
  if (InThumbZone(x, y)) {
    thumbDragging = 1;
    ScrollToPointer(y);
    return true;
  }
  if (!InBox(x, y)) return true;
  pressY = y;
  const int line = LineAt(y);
  const bool onLine = line >= 0 && line < LineCount();
  const float now = UIClockNow();
  if (ListPressEndsDoubleClick(now, lastPressTime, selected, line, onLine, kDoubleClickSeconds)) {
    // chosen is set before Hide so that it is in place when the dialog closes. Members are still
    // written after Hide returns, so the dialog must outlive that call.
    chosen = 1;
    Hide();
  }
  ListRecordPress(now, line, onLine, selected, lastPressTime);
  return true;
}

bool UIListDialog::OnPointerMove(int, float, float y) {
  if (thumbDragging) {
    ScrollToPointer(y);
    return true;
  }
  // The limit of 20 is half of kLineHeight. Dropping the selection also keeps the button from
  // closing the dialog until a line is picked again.
  if (DragPast(pressY, y, 20.0f)) selected = -1;
  FollowDrag(pressY, y);
  return true;
}

bool UIListDialog::OnPointerUp(int, float x, float y) {
  if (thumbDragging) {
    thumbDragging = 0;
  } else if (dragging || !InBox(x, y)) {
    CommitDrag();
  } else {
    const int line = LineAt(y);
    if (line >= 0 && line < LineCount()) {
      selected = line;
      chosen = 1;  // the dialog stays open until "Ok"
    } else {
      selected = -1;
    }
  }
  return true;
}

void UIListDialog::OnScroll(int steps, float, float) {
  // One notch is 3.75 lines, and positive steps move towards later lines. The sum may pass either
  // end; StepScroll limits it in the next Draw.
  scrollOffset += 150.0f * static_cast<float>(steps);
}

bool UIListDialog::OnNotify(UIControl* sender, int) {
  // The close button does nothing: only "Ok" with a selection closes.
  if (sender && sender == okButton && selected != -1) Hide();
  return true;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void UIListDialog::Draw() {
  const float l = kBoxLeft, t = kBoxTop, r = kBoxRight, b = kBoxBottom;
  const float w = scrollBarWidth;
  const float H = VirtualScreenHeight;
  BindControlsAtlas();
  DrawPlainFill(0.0f, 0.0f, 800.0f, H, kScreenGrey, kScreenGrey, kScreenGrey, 1.0f);
  DrawPlainFill(l, t, r, b, 0.125f, 0.125f, 0.125f, 1.0f);
  // Steps the offsets before anything reads shownOffset, so lines and thumb agree within the
  // frame.
  StepScroll();

  const int n = LineCount();
  char text[kLineSize];
  for (int i = 0; i < n; ++i) {
    const float lineTop = t + kLineHeight * static_cast<float>(i) - shownOffset;
    float y0 = 0.0f, y1 = 0.0f;
    // Only the fill is cut to y0 and y1. The icon and text of a line partly in view are drawn
    // whole and may stick out of the box, which the grey bands below then cover.
    if (!ListRowInBox(lineTop, lineTop + kLineHeight, t, b, y0, y1)) continue;
    if (i == selected) {
      DrawPlainFill(l, y0, r, y1, ThemeColours[ColourAccent30]);
      if (UIFont) UIFont->SetColour(ThemeColours[ColourFocusText]);
    } else {
      const float* c = ThemeColours[ColourListBackground];
      DrawPlainFill(l, y0, r, y1, c[0], c[1], c[2], c[3] * (i % 2 == 0 ? 0.8f : 0.95f));
      if (UIFont) UIFont->SetColour(ThemeColours[ColourListText]);
    }
    DrawListBarH(l, r, lineTop);
    // The line icon's window lies outside the atlas; clamped sampling makes
    // it transparent.
    DrawTexturedQuad(l + 3.0f, lineTop, l + 43.0f, lineTop + 40.0f, 1.625f, 1.75f, 1.75f, 2.0f, 1.0f,
                     1.0f, 1.0f, 1.0f);
    // A copy bounded to the line, in case an owner filled all 32 characters.
    std::memcpy(text, lines + i * kLineSize, kLineSize - 1);
    text[kLineSize - 1] = '\0';
    if (UIFont) UIFont->DrawText(text, 0, l + 45.0f, lineTop + 5.0f, 30.0f);
  }
  DrawListBarH(l, r, t + kLineHeight * static_cast<float>(n) - shownOffset);
  // Lines scrolled out of the box are hidden under the screen grey.
  DrawPlainFill(l, 0.0f, r, t, kScreenGrey, kScreenGrey, kScreenGrey, 1.0f);
  DrawPlainFill(l, b, r, H, kScreenGrey, kScreenGrey, kScreenGrey, 1.0f);

  // The scroll bar, always shown.
  DrawScrollBar(r, t, b, w, ThumbCentre());

  // Drawn after the grey bands, which would otherwise paint over the parts of the frame outside
  // the box.
  DrawListBarH(l - 1.5f, r + 1.5f, t);
  DrawListBarH(l - 1.5f, r + 1.5f, b);
  DrawListBarV(l, t, b);
  DrawListBarV(r, t, b);

  title[kTitleSize - 1] = '\0';  // owners may write the field directly
  if (UIFont) {
    UIFont->SetColourRGBA(1.0f, 1.0f, 1.0f, 0.75f);
    // A faint white copy, 1.5 units right and down, goes under the black title and gives it a
    // light edge.
    UIFont->DrawText(title, 0, l + 1.5f, 15.5f, 24.0f);
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    UIFont->DrawText(title, 0, l, 14.0f, 24.0f);
  }
  // Comes last because the button lies in the area the lower grey band has just filled; drawn
  // earlier, it would be hidden.
  UIDialog::Draw();
}
