// IndexWheelView: layout and drawing.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/AppState.h"
#include "editor/IndexGridView.h"
#include "editor/IndexMath.h"
#include "editor/IndexWheelView.h"
#include "framework/Color.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UINumericEdit.h"
#include "model/GemDesign.h"

namespace {

constexpr float kEditHalfWidth = 12.0f;
constexpr float kLabelMargin = 20.0f;  // numbers this far outside a wheel are still drawn

float Metric(int slot) { return UIMetrics[slot]; }
const float* Colour(int slot) { return ThemeColours[slot]; }
float CentreX(const UIRect& r) { return (r.left + r.right) / 2.0f; }
float CentreY(const UIRect& r) { return (r.top + r.bottom) / 2.0f; }
UIRect Inset(const UIRect& r, float d) { return {r.left + d, r.top + d, r.right - d, r.bottom - d}; }

void Fill(const UIRect& r, int slot) { DrawPlainFill(r, Colour(slot)); }

void Text(const char* text, int align, float x, float y, float size, const float* colour) {
  // Without a font the text is dropped, so callers need no check of their own.
  if (!UIFont) return;
  UIFont->SetColour(colour);
  UIFont->DrawText(text, align, x, y, size);
}

void DrawWindow(const ControlsAtlas::TexelBox& box, float l, float t, float r, float b, const float* c) {
  const ControlsAtlas::Window w = ControlsAtlas::ToWindow(box);
  DrawTexturedQuad(l, t, r, b, w.s0, w.t0, w.s1, w.t1, c[0], c[1], c[2], c[3]);
}

// The gear and mode pictures of the atlas, by their use.
const ControlsAtlas::TexelBox& AtlasBox(const char* use) {
  // The use string must match a window's exactly. An unknown use falls through to the first
  // window, so the returned reference is valid but shows that window's picture.
  for (const ControlsAtlas::NamedWindow& w : ControlsAtlas::kWindows)
    if (std::strcmp(w.use, use) == 0) return w.box;
  return ControlsAtlas::kWindows[0].box;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void IndexWheelView::Layout() {
  // Places the strip from left to right with two lengths, the margin m0 and the strip height m3.
  // With m0 = 10, m3 = 100 and r = 1000, the gear box spans 10..110, the mode box 120..220, the
  // start wheel 230..590, symmetry 600..790 and mirror 800..1000. The start wheel takes whatever
  // width the others leave.
  const float m0 = Metric(MetricMargin), m3 = Metric(MetricTopStripHeight);
  const float stripTop = Metric(MetricTopStripTop), bottomEdge = stripTop + m3;
  const float r = Metric(MetricRightColumnLeft) - m0;
  panelRect = {m0, stripTop, r, bottomEdge};
  gearBox = {m0, stripTop, m0 + m3, bottomEdge};
  modeBox = {2 * m0 + m3, stripTop, 2 * m0 + 2 * m3, bottomEdge};
  startWheel = {3 * m0 + 2 * m3, stripTop, r - 4 * m3 - m0, bottomEdge};
  symmetryWheel = {r - 4 * m3, stripTop, r - 2 * m3 - m0, bottomEdge};
  mirrorWheel = {r - 2 * m3, stripTop, r, bottomEdge};
  // The list covers the area of all three wheels, gaps included; the mode decides which of the two
  // is drawn.
  listRect = {3 * m0 + 2 * m3, stripTop, r, bottomEdge};
  SetBounds(panelRect.left, panelRect.top, panelRect.right, panelRect.bottom);
  // The press areas take their places here too, so the boxes answer before
  // the first frame.
  PlacePressAreas();
  // The grid is not a child, so nothing in the collection would lay it out. It must exist before
  // the first Layout.
  indexGrid->Layout();
}

// Shared by Layout and Draw, so the clickable areas stay in step with the boxes. The rectangles
// must be set first.
void IndexWheelView::PlacePressAreas() {
  const UIRect gearArea = Inset(gearBox, 7.0f);
  gearPress->SetRect(gearArea.left, gearArea.top, gearArea.right, gearArea.bottom);
  const UIRect modeArea = Inset(modeBox, 4.0f);
  modePress->SetRect(modeArea.left, modeArea.top, modeArea.right, modeArea.bottom);
}

void IndexWheelView::ReloadResources() {
  for (UINumericEdit* e : {startEdit, symmetryEdit, mirrorEdit}) e->highlightColour = ColourPanelBackground;
  indexGrid->ReloadResources();
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void IndexWheelView::Draw() {
  // A hidden wheel returns before the gear check, so it does not adopt a changed gear until it is
  // shown again.
  if (!visible) return;
  // 1. The gear follows the design.
  FollowDesignGear();

  float value = 0.0f;
  // The HSV value of the panel background picks the contrast colour for titles: a background of
  // 0.2, 0.3, 0.4 has value 0.4 and takes the on-dark colour.
  RgbToHsv(Colour(ColourPanelBackground), nullptr, nullptr, &value);
  float textColour[4];
  std::memcpy(textColour, Colour(value <= 0.5f ? ColourContrastOnDark : ColourContrastOnLight), sizeof textColour);
  BindControlsAtlas();
  // Single-line text while the strip draws its own labels. Each way out below sets it back to 1,
  // so a new early return must do the same.
  if (UIFont) UIFont->multiLine = 0;

  // 2. Gear box.
  Fill(gearBox, ColourPanelFill);
  const UIRect gearImage = Inset(gearBox, 3.0f);
  DrawWindow(AtlasBox("index wheel gear"), gearImage.left, gearImage.top, gearImage.right, gearImage.bottom,
             Colour(ColourSecondary));
  PlacePressAreas();
  char number[32];
  std::snprintf(number, sizeof number, "%d", gearTeeth);
  // Three-digit and larger gears use the label size instead of the dialog size, to fit the box.
  const float gearSize = gearTeeth > 99 ? Metric(MetricLabelText) : Metric(MetricDialogText);
  Text(number, 1, CentreX(gearBox), CentreY(gearBox) - gearSize / 2.0f, gearSize, Colour(ColourAccent));

  // 3. Mode box.
  Fill(modeBox, ColourPanelFill);
  Text("Mode", 1, CentreX(modeBox), CentreY(modeBox) - Metric(MetricLabelText), Metric(MetricSmallText),
       textColour);
  // Bound again because the title was drawn with the font and the next picture comes from the
  // atlas.
  BindControlsAtlas();
  const float modeHeight = modeBox.bottom - modeBox.top;
  // The picture sits under the title: in a box 100 high it runs from 38 to 95 below the top.
  DrawWindow(AtlasBox("index wheel mode image"), modeBox.left + 8.0f, modeBox.top + 0.33f * modeHeight + 5.0f,
             modeBox.right - 8.0f, modeBox.bottom - 5.0f, Colour(ColourAccent));

  if (mode == Arbitrary) {
    // 4. The index list box, with a hint while it is empty.
    Fill(listRect, ColourPanelBackground);
    const float m0 = Metric(MetricMargin);
    listBox->SetBounds(listRect.left + m0, listRect.top + m0, listRect.right - m0, listRect.bottom - m0);
    listBox->textSize = Metric(MetricDialogText);
    listBox->backgroundColour = ColourTextBox;
    // The hint goes away as soon as the box has the focus, before anything is typed.
    if (listBox->text[0] == '\0' && !listBox->focused) {
      const char* hint =
          gridShown ? "Type in \"-\" separated index values or use grid" : "Type in \"-\" separated index values";
      // The children go first so that the hint lies on top of the list box's background. The
      // return below then keeps them from being drawn twice.
      UIControlCollection::Draw();
      BindControlsAtlas();
      Text(hint, 1, CentreX(listRect), CentreY(listRect) - Metric(MetricDialogText) / 2.0f,
           Metric(MetricDialogText), Colour(ColourSecondaryText));
      if (UIFont) UIFont->multiLine = 1;
      return;
    }
  } else if (mode == Symmetrical) {
    // 5. The three wheels, each clipped to its rectangle.
    for (const UIRect* wheel : {&startWheel, &symmetryWheel, &mirrorWheel}) Fill(*wheel, ColourPanelFill);
    DrawStartWheel();
    // Symmetries that do not divide the gear are allowed, drawn in red.
    const bool divides = std::binary_search(symmetryChoices.begin(), symmetryChoices.end(), symmetry);
    // The wheel follows the fractional value during a drag and otherwise rests on the whole
    // number. The binary search behind the colour needs symmetryChoices in ascending order, or a
    // dividing symmetry could turn red.
    DrawStepWheel(symmetryWheel, "Symmetry", textColour, symmetryEdit, symmetry,
                  AnyDrag(DragSymmetry) ? symmetryReal : symmetry, 1, largestSymmetry, false,
                  divides ? ColourAccent : ColourWarning);
    DrawStepWheel(mirrorWheel, "Mirror", textColour, mirrorEdit, mirror, AnyDrag(DragMirror) ? mirrorReal : mirror,
                  0, mirrorMaximum, true, ColourAccent);
  }
  if (UIFont) UIFont->multiLine = 1;

  // 6. The children.
  UIControlCollection::Draw();
}

// Draws one tick per tooth outwards from the start index at the centre, with the mirror positions
// lit on both sides.
void IndexWheelView::DrawStartWheel() {
  const UIRect& w = startWheel;
  const float height = w.bottom - w.top;
  float cx = CentreX(w);
  // Shifts the strip by the distance to the nearest whole index, at most half a spacing. At
  // startReal 5.3 the offset is 0.3, so the centre moves 6.6 to the left; at 5.5 it is -0.5 and
  // moves 11 to the right.
  if (AnyDrag(DragStart)) cx -= kStartSpacing * (startReal - std::floor(startReal + 0.5f));
  const int32_t gear = DesignGear();
  const bool mirrored = mirror > 0;

  // This only places and styles the edit. It is painted with the children at the end of Draw,
  // after the clip is popped.
  startEdit->SetBounds(cx - kEditHalfWidth, w.top + 0.05f * height, cx + kEditHalfWidth, w.top + 0.55f * height);
  // With a mirror set, the start number shrinks and fades, and the two mirror positions carry the
  // accent instead.
  startEdit->normalTextColour = mirrored ? ColourSecondaryText : ColourAccent;
  startEdit->textSize = mirrored ? Metric(MetricSmallestText) : Metric(MetricLabelText);
  startEdit->editingTextColour = ColourAccent;

  PushClipRect(w);
  BindControlsAtlas();
  const int64_t half = gear / 2;
  // Half the width of a tick, scaled against a window 1024 pixels wide: 1.5 there at UIScale 1,
  // 0.75 at 2048. The fallback avoids dividing by zero before the window has a width.
  const float tick = 1.5f * UIScale * 1024.0f / static_cast<float>(WindowPixelWidth > 0 ? WindowPixelWidth : 1024);
  // Only the ticks inside the wheel: a 10,000-tooth gear has 5,000 a side.
  const auto visibleSteps = static_cast<int64_t>(std::ceil((w.right - w.left) / kStartSpacing)) + 1;
  // The loop stops short of half the gear, so no tooth appears on both sides. For 96 teeth and a
  // wheel 360 wide, visibleSteps is 18 and k runs to 18; a wide enough wheel would stop at 47.
  const int64_t kEnd = std::min(half, visibleSteps + 1);
  const float mirrorSize = Metric(MetricLabelText), labelSize = Metric(MetricSmallestText);
  char numberText[32];
  for (int sideSign : {-1, 1}) {
    if (sideSign < 0 && gear < 4) continue;
    // The left side starts at 1 so that the centre tick is drawn once.
    for (int64_t k = sideSign < 0 ? 1 : 0; k < kEnd; ++k) {
      const float x = cx + static_cast<float>(sideSign) * kStartSpacing * static_cast<float>(k);
      if (x < w.left - tick || x > w.right + tick) continue;
      const bool lit = k == 0 || k == mirror;
      DrawPlainFill(x - tick, w.top + height / 2.0f, x + tick, w.bottom,
                    Colour(lit ? ColourAccent : ColourSecondaryText));
      if (k == 0) continue;
      // The sum can leave the gear's range, such as 3 - 5 = -2, and is wrapped before it is shown.
      const int32_t index = indexmath::WrapShown(static_cast<int64_t>(startIndex) + sideSign * k, gear);
      const bool mirrorPosition = mirrored && k == mirror;
      // Odd indexes get a tick but no number, to save room, unless they are a mirror position.
      if (index % 2 != 0 && !mirrorPosition) continue;
      std::snprintf(numberText, sizeof numberText, "%d", index);
      if (mirrorPosition) {
        const float keep = 1.0f + mirrorSize / 2.0f;
        // Keeps a mirror number readable near the edge. std::clamp needs its low bound no higher
        // than its high one, so the wheel must be at least twice keep wide.
        const float lx = std::clamp(x, w.left + keep, w.right - keep);
        Text(numberText, 1, lx, w.top + 0.16f * height, mirrorSize, Colour(ColourAccent));
      } else {
        Text(numberText, 1, x, w.top + 0.2f * height, labelSize, Colour(ColourSecondaryText));
      }
      BindControlsAtlas();
    }
  }
  if (mirrored) {
    const float span = kStartSpacing * static_cast<float>(mirror);
    // A bar along the bottom joins the two mirror positions: mirror 3 reaches 66 to each side. The
    // clip cuts what passes the wheel's edge.
    DrawPlainFill(cx - span, w.bottom - 4.0f, cx + span, w.bottom, Colour(ColourAccent));
  }
  if (startEdit->IsEditingOrPadShown()) DrawRectOutlineV(w, Colour(ColourAccent50));
  PopClipRect();
}

// Unlike the start wheel, the numbers do not wrap but end at lowest and highest. shownValue sets
// where everything lies, while current only says which number the edit replaces.
void IndexWheelView::DrawStepWheel(const UIRect& w, const char* title, const float textColour[4],
                                   UINumericEdit* edit, int32_t current, double shownValue, int32_t lowest,
                                   int32_t highest, bool plusMinus, int editColour) {
  const float m0 = Metric(MetricMargin), size = Metric(MetricDialogText);
  const float cx = CentreX(w);
  PushClipRect(w);
  Text(title, 0, w.left + 7.0f, w.top + 5.0f, Metric(MetricSmallText), textColour);
  // Only the numbers near the wheel (the largest gears have thousands).
  const double first = std::max<double>(lowest, std::ceil(shownValue + (w.left - kLabelMargin - cx) / kStepSpacing));
  // For a wheel 200 wide showing 8, 120 / 42 is about 2.86 steps each way, so 6 to 10 are drawn if
  // the limits allow. When first exceeds last the loop draws nothing.
  const double last = std::min<double>(highest, std::floor(shownValue + (w.right + kLabelMargin - cx) / kStepSpacing));
  char numberText[32];
  for (double j = first; j <= last; ++j) {
    const auto n = static_cast<int32_t>(j);
    if (n == current) continue;  // the edit shows it
    const auto x = static_cast<float>(cx + kStepSpacing * (j - shownValue));
    // Character 177 is the plus-minus sign in Latin-1. Zero goes without it.
    if (plusMinus && n != 0) std::snprintf(numberText, sizeof numberText, "%c%d", 177, n);
    else std::snprintf(numberText, sizeof numberText, "%d", n);
    Text(numberText, 1, x, w.bottom - size - m0, size, Colour(ColourSecondaryText));
  }
  // The edit rides along with a drag: with current 8 and 8.25 shown, it lies 10.5 left of the
  // centre. At rest the two are equal and it is centred.
  const auto x = static_cast<float>(cx + kStepSpacing * (current - shownValue));
  edit->SetBounds(x - kEditHalfWidth, w.bottom - size - m0, x + kEditHalfWidth, w.bottom - m0);
  edit->textSize = size;
  edit->normalTextColour = edit->editingTextColour = editColour;
  BindControlsAtlas();
  if (edit->IsEditingOrPadShown()) DrawRectOutlineV(w, Colour(ColourAccent50));
  // Must pair with the push above, or the clip would also cut the children and whatever is drawn
  // next.
  PopClipRect();
}
