// MastView: the children, their layout, and the per-frame placement,
// colouring and drawing.

#include "editor/MastView.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/Panels.h"
#include "app/Settings.h"
#include "base/AppState.h"
#include "editor/CutCalculator.h"
#include "editor/EditorCore.h"
#include "editor/InstructionsView.h"
#include "framework/Clock.h"
#include "framework/Color.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "model/Angles.h"
#include "model/GemDesign.h"

namespace {

// Takes the array by reference, so sizeof is its real capacity and a buffer of another size does
// not compile. The format travels as an argument of "%s", so its percent signs are copied as they
// are; one that is too long is cut and still terminated.
void CopyFormat(char (&out)[UINumericEdit::kTextSize], const char* format) {
  std::snprintf(out, sizeof out, "%s", format);
}

// The button's tint and caption colour from two theme entries.
void Colour(UIImageSelector* button, int fill, int caption) {
  // The colours are copied into the button, not referenced, so a theme change shows only when this
  // is called again; Draw does that on every visible frame.
  button->SetColour(ThemeColours[fill]);
  std::memcpy(button->captionColour, ThemeColours[caption], sizeof button->captionColour);
}

void Caption(UIImageSelector* button, const char* text, float size) {
  button->SetCaption(text);
  button->captionSize = size;
}

// False without a design or without a working copy, so the modes that cut light their commit
// button only while the preview holds at least one cut facet.
bool HasCutFacets() {
  const GemDesign* design = CurrentDesign;
  return design && design->workingCopy && !design->workingCopy->cutFacets.empty();
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

MastView::MastView(UIControl* parentControl) : UIControlCollection(parentControl) {
  // Buttons are plain sprites placed and sized by the layout.
  auto button = [this](const char* text) {
    // Built with no size: a button covers nothing until Layout or PlaceCutControls positions it.
    // The order of the AddChild calls also matters, since HitTest asks the children in that order.
    auto* b = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
    b->SetCaption(text);
    AddChild(b);
    return b;
  };
  // Created silent: every child exists before the first notification.
  auto slider = [this](float bottomValue, float topValue, float stepSize, float fineBottom,
                       float fineTop, float reset) {
    // The bottom value may be the larger one: the angle slider runs from 90 at the bottom to 0 at
    // the top, and its fine range is turned the same way, from 0.5 to -0.5.
    auto* s = new UIPrecisionSlider(this);
    s->rangeStart = bottomValue;
    s->rangeEnd = topValue;
    s->SetStep(stepSize);
    s->fineStart = fineBottom;
    s->fineEnd = fineTop;
    s->resetValue = reset;
    s->notifyParent = false;
    AddChild(s);
    return s;
  };
  auto edit = [this](const char* format, bool wholeNumbers) {
    auto* e = new UINumericEdit(this);
    CopyFormat(e->format, format);
    // Assigned, not or-ed: AllowMinus replaces whatever flags the edit had. The rotate edits need
    // the minus because their sliders run from -48 to 48.
    if (wholeNumbers) e->flags = UINumericEdit::AllowMinus;
    AddChild(e);
    return e;
  };
  auto checkbox = [this](const char* text) {
    auto* c = new UIPropertyCheckbox(this, nullptr, text);
    AddChild(c);
    return c;
  };

  cutButton = button("CUT");
  pavilionButton = button("Pavilion");
  crownButton = button("Crown");
  angleEdit = edit("%.02f", false);
  angleEdit->step = 0.5f;
  CopyFormat(angleEdit->suffix, "\xB0");  // angle texts end in the degree sign
  angleSlider = slider(90.0f, 0.0f, 0.5f, 0.5f, -0.5f, 45.0f);
  depthSlider = slider(0.0f, 2.0f, 0.0f, -0.05f, 0.05f, kResetDepth);
  pavilionRatioSlider = slider(-2.0f, 2.0f, 0.0f, -0.1f, 0.1f, 0.0f);
  crownRatioSlider = slider(-2.0f, 2.0f, 0.0f, -0.1f, 0.1f, 0.0f);
  angleFineButton = button("fine");
  depthFineButton = button("fine");
  pavilionFineButton = button("fine");
  crownFineButton = button("fine");
  jumpButton = button("jump");
  meetButton = button("+meet");
  resetButton = button("RESET");
  rotateEdit = edit("%.0f", true);
  pavilionRotateEdit = edit("%.0f", true);
  crownRotateEdit = edit("%.0f", true);
  rotateSlider = slider(-48.0f, 48.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  pavilionRotateSlider = slider(-48.0f, 48.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  crownRotateSlider = slider(-48.0f, 48.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  splitCheckbox = checkbox("Split P - C");
  lockSymCheckbox = checkbox("Lock sym.");
  girdleEdit = edit("%.1f", false);
  girdleSlider = slider(0.2f, 20.0f, 0.0f, 0.0f, 1.0f, 2.5f);
  checkerboardSlider = slider(0.0f, 2.0f, 0.0f, -0.05f, 0.05f, 2.0f);
  ratioEdit = edit("%0.3f", false);
  ratioSlider = slider(-2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  nearestIndexCheckbox = checkbox("Nearest index");
  elongateEdit = edit("%0.3f", false);
  elongateSlider = slider(-1.0f, 1.0f, 0.0f, -0.05f, 0.05f, 0.0f);

  // The angle edit is reached by Tab from anywhere in the window.
  if (auto* owner = dynamic_cast<UIControlCollection*>(parentControl)) owner->AddToFocusOrder(angleEdit);

  // Each slider to its reset value; these notify the panel like a user's change.
  for (UIPrecisionSlider* s : {angleSlider, depthSlider, pavilionRatioSlider, crownRatioSlider, rotateSlider,
                               pavilionRotateSlider, crownRotateSlider, girdleSlider, checkerboardSlider,
                               ratioSlider, elongateSlider}) {
    // Notification goes on before SetValue, or the reset would pass unheard. While one slider
    // notifies, those after it in the list are still silent and not yet reset, so a handler must
    // not count on their values.
    s->notifyParent = true;
    s->SetValue(s->resetValue);
  }

  // Has to come after the edits are made, since it writes into angleEdit's format and replaces the
  // two decimals given there. ResetMode comes last, when children, values and formats are all in
  // place.
  SetAnglePrecision(ReadSetting(Settings::kAnglePrecision));
  ResetMode(true);
}

MastView::~MastView() {
  // The owner's Tab order must not keep the angle edit.
  if (auto* owner = dynamic_cast<UIControlCollection*>(parent)) {
    // The owner outlives this panel's children, so both of its pointers to the edit are cleared
    // before the edit is deleted below; otherwise the next Tab could reach a destroyed control.
    std::erase(owner->focusOrder, angleEdit);
    if (owner->lastFocused == angleEdit) owner->lastFocused = nullptr;
  }
  // Every child was made here.
  std::vector<UIControl*> owned;
  // The list is emptied before the first delete, so whatever runs during the destruction, the base
  // destructor included, finds no pointers to deleted controls in it.
  owned.swap(children);
  for (UIControl* c : owned) delete c;
}

// ---------------------------------------------------------------------------
// Settings pushed in from outside
// ---------------------------------------------------------------------------

void MastView::SetAnglePrecision(int precision) {
  // Precision outside 0..3 is clamped, not refused. For 2 the two lines below build "%.02f|v" and
  // "%.02f": the doubled percent sign leaves one in the result, and the digit lands behind the
  // "0". The first format serves the design's own angle in DrawReferenceTier, the second the
  // previewed angle and the angle edit.
  anglePrecision = precision < 0 ? 0 : (precision > 3 ? 3 : precision);
  std::snprintf(angleLabelFormat, sizeof angleLabelFormat, "%%.0%df|v", anglePrecision);
  std::snprintf(angleFormat, sizeof angleFormat, "%%.0%df", anglePrecision);
  CopyFormat(angleEdit->format, angleFormat);
}

// When not silent, only the slider is set and the angle field is left to whatever answers its
// notification. When silent, nobody is told, so the field is written here as well; leaving that
// out would let slider and angle drift apart.
void MastView::SetAngle(bool silent, float value) {
  if (!silent) {
    angleSlider->SetValue(value);
    return;
  }
  angleSlider->notifyParent = false;
  angleSlider->SetValue(value);
  // Stores the value passed in, not one read back from the slider. The line after this switches
  // notification on whatever it was before, so a caller that had muted the slider finds it
  // speaking again.
  angle = value;
  angleSlider->notifyParent = true;
}

// The same scheme as SetAngle, for the depth slider and the depth field.
void MastView::SetDepth(bool silent, float value) {
  if (!silent) {
    depthSlider->SetValue(value);
    return;
  }
  depthSlider->notifyParent = false;
  depthSlider->SetValue(value);
  depth = value;
  depthSlider->notifyParent = true;
}

void MastView::ReloadResources() {
  for (UINumericEdit* e : {angleEdit, rotateEdit, pavilionRotateEdit, crownRotateEdit, girdleEdit, ratioEdit})
    e->backgroundColour = ColourListBackground;
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

float MastView::PavilionButtonBottom() const { return pavilionButton->centreY + pavilionButton->halfHeight; }

// Valid only once Layout has positioned the button. The mode edits and several labels hang from
// this edge, so moving the side buttons moves them too.
float MastView::CrownButtonBottom() const { return crownButton->centreY + crownButton->halfHeight; }

// Places what depends on the panel's size alone. The angle and depth sliders, the angle edit and
// the angle fine, jump and meet buttons depend on the meet points and are placed by
// PlaceCutControls on each frame of the cut mode. SetBounds comes first because everything after
// it reads the new edges and centre.
void MastView::Layout() {
  const float m = UIMetrics[MetricMargin];
  const float e9 = UIMetrics[MetricPanelButton], e11 = UIMetrics[MetricButton], e12 = UIMetrics[MetricSmallButton];
  const float ts = UIMetrics[MetricSmallText];
  SetBounds(UIMetrics[MetricRightColumnLeft], UIMetrics[MetricTopStripTop], VirtualScreenWidth - m,
            UIMetrics[MetricPanelsBottom]);
  const float W = right - left, H = bottom - top;
  // Draw works out the same 0.9 factor for the buttons it places itself; change both together or
  // the buttons of one row differ in height.
  const float bh = 0.9f * e12;
  const float sy = centreY + 0.55f * e12;
  const float u = UIMetrics[MetricUnit];
  // Column centres at a quarter, a half and three quarters of the width: with left 0 and W 400
  // they are 100, 200 and 300.
  const float xL = left + W / 4.0f, xM = left + W / 2.0f, xR = left + 3.0f * W / 4.0f;

  cutButton->SetPosition(centreX, top + e11 / 2.0f, W - 2.0f * m, e12);
  // Chained to the cut button, which must be placed first. With top 0, m 4, e11 60 and e12 40 that
  // button is centred at 30 and ends at 50; bh is 36, so the side buttons are centred at 50 + 8 +
  // 18 = 76.
  const float sideY = cutButton->centreY + cutButton->halfHeight + 2.0f * m + bh / 2.0f;
  pavilionButton->SetPosition(xL, sideY, (W - 4.0f * m) / 2.0f, bh);
  crownButton->SetPosition(xR, sideY, (W - 4.0f * m) / 2.0f, bh);
  // A slider's SetBounds is given centre, width and height, unlike that of the panel and the
  // edits, which is given four edges. The height is what remains of H after a band of button
  // heights, so a panel shorter than that band would give a negative one.
  pavilionRatioSlider->SetBounds(xL, sy, W / 4.0f, H - (6.0f * e9 + e11));
  crownRatioSlider->SetBounds(xR, sy, W / 4.0f, H - (6.0f * e9 + e11));
  rotateSlider->SetBounds(xM, sy, W / 4.0f, H - (5.0f * e9 + e11));
  pavilionRotateSlider->SetBounds(xL, sy - u, W / 4.0f, H - (6.0f * e9 + e11));
  crownRotateSlider->SetBounds(xR, sy - u, W / 4.0f, H - (6.0f * e9 + e11));
  girdleSlider->SetBounds(xM, sy, W / 4.0f, H - (4.0f * e9 + e11));
  checkerboardSlider->SetBounds(xM, sy, W / 4.0f, H - (4.0f * e9 + e11));
  ratioSlider->SetBounds(xM, sy - e9 / 4.0f, W / 4.0f, H - (5.0f * e9 + e11));
  elongateSlider->SetBounds(xM, sy - e9 / 4.0f, W / 4.0f, H - (5.0f * e9 + e11));
  depthFineButton->SetPosition(xR, bottom - 3.33f * bh, 2.0f * bh, bh);
  pavilionFineButton->SetPosition(xL, bottom - 2.0f * bh, 2.0f * bh, bh);
  crownFineButton->SetPosition(xR, bottom - 2.0f * bh, 2.0f * bh, bh);
  resetButton->SetPosition(centreX, bottom - e11 / 2.0f, W - 2.0f * m, bh);

  for (UINumericEdit* e : {angleEdit, rotateEdit, pavilionRotateEdit, crownRotateEdit, girdleEdit, ratioEdit,
                           elongateEdit})
    e->textSize = ts;

  // The caption depends on the mode, so Layout has to run again after a mode change.
  // PlaceCutControls restores "CUT" by itself, but only in the cut mode.
  const bool apply = mode != ModeCut && mode != ModeCheckerboard;
  Caption(cutButton, apply ? "APPLY" : "CUT", ts);
  if (mode == ModeTangentRatio) {
    Caption(pavilionFineButton, "fine", ts);
    Caption(crownFineButton, "fine", ts);
  }
  static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (UIImageSelector* b : {cutButton, pavilionFineButton, crownFineButton})
    std::memcpy(b->captionColour, kBlack, sizeof b->captionColour);
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

UIControl* MastView::HitTest(int id, float x, float y) {
  // Children are asked before the panel, and the first in creation order that answers wins. The
  // panel claims the gaps between them, and its three pointer handlers accept everything, so a
  // press on empty panel does not reach what lies behind it.
  if (!visible) return nullptr;
  for (UIControl* child : children)
    if (UIControl* hit = child->HitTest(id, x, y)) return hit;
  if (x >= left && x <= right && y >= top && y <= bottom) return this;
  return nullptr;
}

bool MastView::OnPointerDown(int, float, float) { return true; }
bool MastView::OnPointerMove(int, float, float) { return true; }
bool MastView::OnPointerUp(int, float, float) { return true; }

// Also true while the edit's pad is shown. PlaceModeEdits relies on this to leave an entry alone;
// without it the value would be overwritten on the next frame.
bool MastView::TypingIn(const UINumericEdit* edit) const { return edit->IsEditingOrPadShown(); }

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void MastView::PlaceCutControls(float bh, float u, float m) {
  // Runs on every frame of the cut mode, because meet points can come and go between two frames
  // and the arrangement changes with them: one centred angle column with them, an angle and a
  // depth column without.
  const float W = right - left, H = bottom - top;
  const float e9 = UIMetrics[MetricPanelButton], e11 = UIMetrics[MetricButton];
  const float ts = UIMetrics[MetricSmallText];
  const bool meets = CurrentCutCalculator && CurrentCutCalculator->meetPointCount > 0;
  const float sliderY = centreY - 0.1f * e9;
  const float sliderH = H - (6.5f * e9 + e11);
  const float editTop = PavilionButtonBottom() + 2.0f * m;

  // With meet points the depth comes from them: the depth controls go.
  const float angleX = meets ? left + W / 2.0f : left + W / 4.0f;
  angleEdit->SetBounds(angleX - u, editTop, angleX + u, editTop + u);
  angleSlider->SetBounds(angleX, sliderY, W / 4.0f, sliderH);
  const std::initializer_list<UIControl*> depthControls = {depthSlider, depthFineButton, jumpButton, meetButton};
  // Written both ways each frame, so the depth controls return as soon as the last meet point is
  // gone. DrawModeTexts reads the slider's flag later in the same frame to decide on its "Depth"
  // label.
  for (UIControl* c : depthControls) c->visible = meets ? 0 : 1;
  if (meets) {
    angleFineButton->SetPosition(left + W / 2.0f, bottom - 2.0f * bh, 1.65f * bh, bh);
  } else {
    const float xR = left + 3.0f * W / 4.0f;
    depthSlider->SetBounds(xR, sliderY, W / 4.0f, sliderH);
    angleFineButton->SetPosition(angleX, bottom - 3.33f * bh, 2.0f * bh, bh);
    // Reads the place Layout gave depthFineButton, so Layout must have run. The next line likewise
    // needs angleFineButton placed just above. Both step down by one button height plus two
    // margins: 36 + 8 = 44 for bh 36 and m 4.
    jumpButton->SetPosition(xR, depthFineButton->centreY + 2.0f * m + bh, 2.0f * bh, bh);
    meetButton->SetPosition(angleX, angleFineButton->centreY + 2.0f * m + bh, 2.0f * bh, bh);
  }
  Caption(cutButton, "CUT", ts);
  Caption(pavilionButton, "Pavilion", ts);
  Caption(crownButton, "Crown", ts);
  Caption(angleFineButton, "fine", ts);
  Caption(depthFineButton, "fine", ts);
  Caption(jumpButton, "jump", ts);
  Caption(meetButton, "+meet", ts);
}

void MastView::Draw() {
  if (!visible) return;
  const float m = UIMetrics[MetricMargin];
  const float u = UIMetrics[MetricUnit];
  const float ts = UIMetrics[MetricSmallText];
  const float bh = 0.9f * UIMetrics[MetricSmallButton];
  const GemDesign* design = CurrentDesign;

  // 1. Per-mode placement (the edits take their values before they draw)
  //    and whether the cut button has something to commit.
  bool active = false;
  // The flag stays false in a mode without a case, and in the girdle and length modes when there
  // is no design, so the button then shows as idle.
  switch (mode) {
    case ModeCut:
      PlaceCutControls(bh, u, m);
      active = HasCutFacets();
      break;
    case ModeTangentRatio:
      active = pavilionRatioSlider->GetValue() != 0.0f || crownRatioSlider->GetValue() != 0.0f;
      break;
    case ModeRotateIndex:
      // Only the sliders of the chosen arrangement count: with the split on, a value left in the
      // common slider does not light the button, and the other way round.
      active = splitCheckbox->checked
                   ? (pavilionRotateSlider->GetValue() != 0.0f || crownRotateSlider->GetValue() != 0.0f)
                   : rotateSlider->GetValue() != 0.0f;
      break;
    case ModeResizeGirdle:
      // Compares the ratio last previewed with the committed one; the small tolerance absorbs
      // rounding, so an untouched girdle does not count as a change.
      active = design && std::fabs(previewedGirdle - design->measurements.girdleRatio) > 1e-8;
      break;
    case ModeCheckerboard:
      active = HasCutFacets();
      break;
    case ModeScaleXY:
    case ModeElongate:
      if (design) {
        const double r = SignedLengthRatio(design->measurements);
        // PlaceModeEdits refreshes the edit only after this switch, so this is the value of the
        // frame before, or one the user entered. The margin fits the edit's three decimals: for a
        // ratio of 1.25, 1.2505 leaves the button idle and 1.252 lights it.
        const double shown = (mode == ModeScaleXY ? ratioEdit : elongateEdit)->GetValue();
        active = shown < r - 0.001 || shown > r + 0.001;
      }
      break;
    default:
      break;
  }
  // Must precede the drawing of the children below, or the edits would show the values and places
  // of the previous frame.
  PlaceModeEdits(u, m);
  if (active) Colour(cutButton, ColourAccent, ColourButtonTextOn);
  else Colour(cutButton, ColourButtonIdle, ColourButtonTextDim);

  // 2. Button colours.
  const int32_t side = CurrentCutCalculator ? CurrentCutCalculator->side : CutCalculator::Pavilion;
  // Without a calculator the side falls back to Pavilion, so that button is the lit one.
  if (side == CutCalculator::Pavilion) Colour(pavilionButton, ColourAccent75, ColourButtonTextOn);
  else Colour(pavilionButton, ColourButton, ColourButtonText);
  if (side == CutCalculator::Crown) Colour(crownButton, ColourAccent75, ColourButtonTextOn);
  else Colour(crownButton, ColourButton, ColourButtonText);
  if (mode == ModeCut) {
    // In the cut mode only a moved depth lights this button; a changed angle alone does not. The
    // caption is decided separately, by whether a tier is being edited.
    if (depthSlider->GetValue() != depthSlider->resetValue) Colour(resetButton, ColourAccent, ColourButtonTextOn);
    else Colour(resetButton, ColourButtonIdle, ColourButtonTextDim);
    Caption(resetButton, editorcore::EditedTier() != -1 ? "CANCEL" : "RESET", ts);
  } else {
    Colour(resetButton, ColourAccent, ColourButtonTextOn);
    Caption(resetButton, "CANCEL", ts);
  }
  const std::pair<UIImageSelector*, UIPrecisionSlider*> fines[] = {{angleFineButton, angleSlider},
                                                                   {depthFineButton, depthSlider},
                                                                   {pavilionFineButton, pavilionRatioSlider},
                                                                   {crownFineButton, crownRatioSlider}};
  // Each fine button is lit from its own slider's mode, read anew every frame, so the button keeps
  // no state that could disagree with the slider.
  for (const auto& [fine, slider] : fines) {
    if (slider->mode == UIPrecisionSlider::kFine) Colour(fine, ColourAccent75, ColourButtonTextOn);
    else Colour(fine, ColourButton, ColourButtonText);
  }
  Colour(jumpButton, ColourButton, ColourButtonText);
  if (jumpedToMeet) Colour(meetButton, ColourAccent, ColourButtonTextOn);
  else Colour(meetButton, ColourButtonIdle, ColourButtonTextDim);
  meetButton->captionSize = ts;

  // 3. Background, and the flash of a mode just entered.
  BindControlsAtlas();
  DrawPlainFill(left, top, right, bottom, ThemeColours[ColourPanelFill]);
  // Recorded before the time is reduced, so it is still 1 on the frame that uses up the last of
  // the flash.
  flashDrawn = flashTime > 0.0f ? 1 : 0;
  if (flashDrawn) {
    const float* f = ThemeColours[ColourAccent50];
    // The cube makes the flash fade quickly at first and then gently: a flashTime of 1 gives the
    // accent's full alpha, 0.5 only an eighth of it.
    DrawPlainFill(left, top, right, bottom, f[0], f[1], f[2], flashTime * flashTime * flashTime * f[3]);
    flashTime -= FrameDelta;
  }

  // 4. The children.
  UIControlCollection::Draw();

  // 5, 6. Texts of the mode.
  float value = 0.0f;
  // Only the brightness is wanted, hence the two null outputs. It is the largest of the three
  // components: a background of 0.2, 0.2, 0.3 gives 0.3 and takes the contrast colour for dark.
  // The colour is set on the font before DrawModeTexts, which sets none itself.
  RgbToHsv(ThemeColours[ColourPanelBackground], nullptr, nullptr, &value);
  if (UIFont) {
    UIFont->SetColour(ThemeColours[value > 0.5f ? ColourContrastOnLight : ColourContrastOnDark]);
    DrawModeTexts(u, m, ts);
  }

  // 7. Typing an angle outlines the panel.
  if (TypingIn(angleEdit)) {
    // Drawn after the children so that none of them covers the outline.
    const float* c = ThemeColours[ColourAccent50];
    DrawRectOutline(left, top, right, bottom, c[0], c[1], c[2], c[3]);
  }

  // 8.
  if (UIFont) UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}

// Writes the tier's committed angle and, two text heights lower, its angle in the working copy, so
// the user sees before and after together. It uses UIFont unchecked: Draw has tested it before
// calling DrawModeTexts.
void MastView::DrawReferenceTier(int tier, bool pavilion, float x, float ts, float m) {
  const GemDesign* design = CurrentDesign;
  const float e11 = UIMetrics[MetricButton];
  // A Delete Tier in this mode can leave the reference past either list's
  // end: such a tier draws nothing.
  if (!design || tier < 0 || tier >= static_cast<int>(design->tiers.size())) return;
  const GemDesign* work = design->workingCopy.get();
  char text[64];
  const double own = design->tiers[static_cast<size_t>(tier)].angle;
  // Pavilion tiers are stored as angles measured past 90 and shown as their complement to 180: a
  // stored 137 reads 43. Crown angles are shown as stored.
  std::snprintf(text, sizeof text, angleLabelFormat, pavilion ? 180.0 - own : own);
  UIFont->DrawText(text, 1, x, top + e11 + ts + 3.0f * m, ts);
  // The index is checked again because the working copy has its own tier list, which may be
  // shorter; in that case only the committed angle appears.
  if (!work || tier >= static_cast<int>(work->tiers.size())) return;
  const double previewed = work->tiers[static_cast<size_t>(tier)].angle;
  std::snprintf(text, sizeof text, angleFormat, pavilion ? 180.0 - previewed : previewed);
  UIFont->DrawText(text, 1, x, top + e11 + 3.0f * ts + 3.0f * m, ts);
}

// Runs every frame, so the edits follow the sliders and the preview without being told of changes.
// An edit the user is typing in still moves with the layout but keeps its text.
void MastView::PlaceModeEdits(float u, float m) {
  const float W = right - left;
  const float xL = left + W / 4.0f, xR = left + 3.0f * W / 4.0f;
  const float editTop = CrownButtonBottom() - 2.0f * m;
  const GemDesign* design = CurrentDesign;
  auto centreEdit = [&](UINumericEdit* e, float x) { e->SetBounds(x - u, editTop, x + u, editTop + u); };
  // An edit shows its value unless the user is typing in it.
  auto show = [this](UINumericEdit* e, float v) {
    if (!TypingIn(e)) e->SetValueAndText(v);
  };
  switch (mode) {
    case ModeCut:
      // Taken from the angle field, not the slider, so the edit shows the value SetAngle stored.
      show(angleEdit, static_cast<float>(angle));
      break;
    case ModeRotateIndex:
      centreEdit(rotateEdit, centreX);
      show(rotateEdit, rotateSlider->GetValue());
      centreEdit(pavilionRotateEdit, xL);
      centreEdit(crownRotateEdit, xR);
      show(pavilionRotateEdit, pavilionRotateSlider->GetValue());
      show(crownRotateEdit, crownRotateSlider->GetValue());
      break;
    case ModeResizeGirdle:
      centreEdit(girdleEdit, centreX);
      show(girdleEdit, girdleSlider->GetValue());
      break;
    case ModeScaleXY:
    case ModeElongate: {
      // The signed length/width of the previewed stone.
      const GemDesign* shown = design && design->workingCopy ? design->workingCopy.get() : design;
      UINumericEdit* e = mode == ModeScaleXY ? ratioEdit : elongateEdit;
      centreEdit(e, centreX);
      // Measured on the working copy when there is one, so the number follows the preview rather
      // than the committed stone; with no design at all it shows 0.
      show(e, shown ? static_cast<float>(SignedLengthRatio(shown->measurements)) : 0.0f);
      break;
    }
    default:
      break;
  }
}

void MastView::DrawModeTexts(float u, float m, float ts) {
  const float W = right - left;
  const float xL = left + W / 4.0f, xR = left + 3.0f * W / 4.0f;
  const float e11 = UIMetrics[MetricButton];
  const float crownBottom = CrownButtonBottom();
  const float editTop = crownBottom - 2.0f * m;
  const GemDesign* design = CurrentDesign;
  auto sideHeadings = [&]() {
    UIFont->DrawText("Pavilion", 1, xL, top + e11 + m, ts);
    UIFont->DrawText("Crown", 1, xR, top + e11 + m, ts);
  };

  switch (mode) {
    case ModeCut:
      if (depthSlider->visible) UIFont->DrawText("Depth", 1, xR, crownBottom + 2.0f * m, ts);
      break;
    case ModeTangentRatio:
      // The reference tiers also follow the row selected in the tier list
      // (not a table, girdle or culet tier).
      if (InstructionsViewInstance && design) {
        // SelectedTier checks the selection against CurrentDesign and gives -1 when its tier is
        // gone, which is why the index is used below without a range test.
        const int t = InstructionsViewInstance->SelectedTier();
        if (t >= 0) {
          const double a = design->tiers[t].angle;
          auto near = [a](double b) { return std::fabs(a - b) < 0.01; };
          // Tiers at or above kCrownSideLimit become the pavilion reference, the others the crown
          // one. The choice is stored in the panel, so dropping the selection, or selecting a
          // table, girdle or culet tier, keeps the last reference.
          if (!near(0.0) && !near(90.0) && !near(180.0)) (a >= kCrownSideLimit ? pavilionRefTier : crownRefTier) = t;
        }
      }
      sideHeadings();
      DrawReferenceTier(pavilionRefTier, true, xL, ts, m);
      DrawReferenceTier(crownRefTier, false, xR, ts, m);
      break;
    case ModeRotateIndex:
      if (splitCheckbox->checked) {
        sideHeadings();
        // The teeth are written here only while the pavilion edit is hidden, since they take the
        // place where the edits would stand.
        if (lockSymCheckbox->checked && !pavilionRotateEdit->visible) {
          // Teeth turned: one slider step is one symmetry sector (below a
          // symmetry of 2 the slider's own value).
          const int32_t s = DetectedSymmetry();
          const int32_t gear = design ? design->gearTeeth : 0;
          // Whole-number division: a gear of 96 with symmetry 8 gives 12 teeth a step, so a slider
          // at 3 reads "+36" and one at -2 reads "-24". A gear of 80 with symmetry 3 gives 26, the
          // remainder dropped. Without a design the gear is 0 and so are the teeth.
          const float perStep = s >= 2 ? static_cast<float>(gear / s) : 1.0f;
          char text[32];
          for (const auto& [slider, x] : {std::pair{pavilionRotateSlider, xL}, std::pair{crownRotateSlider, xR}}) {
            // A slider between two steps counts as the step nearer zero: 2.7 turns two sectors,
            // not three.
            const float teeth = std::trunc(slider->GetValue()) * perStep;
            std::snprintf(text, sizeof text, "%s%.0f", teeth > 0.0f ? "+" : "", teeth);
            UIFont->DrawText(text, 1, x, crownBottom - m, ts);
          }
        }
        // Drawn inside the split branch, so the lock row shows only while the split is on; the
        // split row below it is drawn either way, or the split could not be switched on again.
        lockSymCheckbox->DrawRow(left, bottom - 4.75f * u, W);
      }
      splitCheckbox->DrawRow(left, bottom - 3.5f * u, W);
      break;
    case ModeResizeGirdle:
      UIFont->DrawText("%W", 0, centreX + u + m, crownBottom - m, ts);
      break;
    case ModeCheckerboard:
      UIFont->DrawText("Depth", 1, xR, top + e11 + m, ts);
      break;
    case ModeScaleXY:
    case ModeElongate:
      // The edit reaches u to each side of centreX, so this label stands one margin to its left,
      // as "%W" stands one margin to the right of the girdle edit.
      UIFont->DrawText("L/W:", 2, centreX - u - m, editTop, ts);
      if (mode == ModeScaleXY) nearestIndexCheckbox->DrawRow(left, bottom - 3.5f * u, W);
      break;
    default:
      break;
  }
}
