/*
 * Turns two division counts and one depth into a fan of cutting planes on the current design. The
 * rows report through OnNotify and the mast slider through OnMastSliderChanged; both end in
 * Rebuild, which replaces the design's whole plane list and re-cuts. Open registers the wizard for
 * the slider values, and closing or destroying it drops that registration.
 */
#include "editor/CheckerboardWizard.h"

#include <cmath>
#include <cstdio>

#include "app/Panels.h"
#include "editor/InstructionsView.h"
#include "editor/MastView.h"
#include "framework/Color.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/GemDesign.h"

namespace {

UIPropertySlider* DivisionsRow(CheckerboardWizard* owner, const char* title) {
  auto* row = new UIPropertySlider(owner, title);
  row->min = 1.0f;
  row->max = 20.0f;
  row->integerMode = 1;
  std::snprintf(row->edit->format, sizeof row->edit->format, "%s", "%.00f");
  row->notify = 0;
  // Notification is off around the first value, because the constructor has not yet stored the row
  // pointer that OnNotify compares against.
  row->SetValue(4.0f);
  row->notify = 1;
  owner->AddChild(row);
  return row;
}

}  // namespace

CheckerboardWizard::CheckerboardWizard(UIControl* parentControl) : UIControlCollection(parentControl) {
  xDivisions = DivisionsRow(this, "X Divisions");
  yDivisions = DivisionsRow(this, "Y Divisions");
}

CheckerboardWizard::~CheckerboardWizard() {
  // Cleared only while it still points here, so a listener registered later by someone else stays;
  // left in place, the pointer would dangle.
  if (MastViewInstance && MastViewInstance->sliderListener == this) MastViewInstance->sliderListener = nullptr;
  delete xDivisions;
  delete yDivisions;
}

void CheckerboardWizard::Open() {
  visible = 1;
  if (MastViewInstance) {
    MastViewInstance->SetMode(MastView::ModeCheckerboard, true);
    MastViewInstance->sliderListener = this;
  }
}

void CheckerboardWizard::Close() {
  visible = 0;
  if (MastViewInstance && MastViewInstance->sliderListener == this) MastViewInstance->sliderListener = nullptr;
}

void CheckerboardWizard::OnMastSliderChanged(float value) {
  depth = value;
  Rebuild();
}

void CheckerboardWizard::Rebuild() {
  GemDesign* design = CurrentDesign;
  if (!design || !xDivisions || !yDivisions) return;
  const int nx = static_cast<int>(xDivisions->GetValue() + 0.5f);
  const int ny = static_cast<int>(yDivisions->GetValue() + 0.5f);
  design->ClearCutPlanes();
  // Centres the grid on the vertical: 4 divisions start at -1.5, giving tilts of -37.5, -12.5,
  // 12.5 and 37.5 degrees. With both counts odd the middle cell has both angles 0 and faces
  // straight up.
  const double sx = -(nx - 1) / 2.0, sy = -(ny - 1) / 2.0;
  constexpr double kDegrees = 3.14159265358979323846 / 180.0;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const double a = (sx + i) * kCellDegrees * kDegrees;
      const double b = (sy + j) * kCellDegrees * kDegrees;
      // The facet's outward direction, a blend that keeps it mostly upwards.
      const Vec3d m{0.7 * std::cos(a) * std::sin(b), -0.7 * std::sin(a), 0.7 * std::cos(a) * std::cos(b) + 0.3};
      // The engine takes a unit normal (it becomes the facet's normal and
      // gives the tier's depth): m . p <= depth scaled by 1 / |m|, the same
      // half-space.
      const double length = Length(m);
      // The squared length works out as 0.58 + 0.42 cos a cos b, at least 0.16, so the divisions
      // by length never meet zero.
      CutPlane plane;
      plane.normal = -m * (1.0 / length);
      plane.offset = static_cast<double>(depth) / length;
      plane.primary = 0;
      design->AddCutPlane(plane);
    }
  }
  design->Recut(true, true);
}

bool CheckerboardWizard::OnNotify(UIControl* sender, int) {
  // A hidden wizard ignores its rows, so it does not overwrite planes that a cut calculator has
  // set.
  if (visible && (sender == xDivisions || sender == yDivisions)) Rebuild();
  return true;
}

UIControl* CheckerboardWizard::HitTest(int id, float x, float y) {
  if (!visible) return nullptr;
  if (UIControl* hit = UIControlCollection::HitTest(id, x, y)) return hit;
  // Empty areas of the panel are claimed too, so that presses there do not fall through to what
  // lies beneath.
  if (x >= left && x <= right && y >= top && y <= bottom) return this;
  return nullptr;
}

void CheckerboardWizard::Draw() {
  if (!visible) return;
  // The wizard takes the tier list's place.
  if (const InstructionsView* list = InstructionsViewInstance) SetBounds(list->left, list->top, list->right, list->bottom);
  BindControlsAtlas();
  DrawPlainFill(left, top, right, bottom, ThemeColours[ColourListBackground]);
  UIControlCollection::Draw();
  float value = 0.0f;
  RgbToHsv(ThemeColours[ColourPanelBackground], nullptr, nullptr, &value);
  const float* text = ThemeColours[value > 0.5f ? ColourContrastOnLight : ColourContrastOnDark];
  const float m = UIMetrics[MetricMargin], u = UIMetrics[MetricUnit];
  if (UIFont) {
    UIFont->SetColour(text);
    UIFont->DrawText("Checkerboard Wizard", 0, left + m, top + m, UIMetrics[MetricDialogText]);
  }
  xDivisions->DrawRow(left + m, top + 2.0f * u, right - left - m);
  yDivisions->DrawRow(left + m, top + 4.0f * u, right - left - m);
  if (UIFont) {
    UIFont->SetColour(text);
    UIFont->DrawText("[More parameters go here...]", 0, left + m, top + 7.0f * u, UIMetrics[MetricLabelText]);
    UIFont->SetColourRGBA(0, 0, 0, 1);
  }
}
