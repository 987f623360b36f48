// The size / yield calculator: the material table, the recalculation from a
// width, the weight solve, notifications, dragging, layout and drawing.

#include "render/YieldCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "app/Panels.h"
#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/GemDesign.h"
#include "render/RenderView.h"

const YieldMaterial YieldMaterials[kYieldMaterialCount] = {
    {"Fluorite", 3.18f, 1.43f},    {"Opal", 2.15f, 1.45f},       {"Quartz", 2.65f, 1.54f},
    {"Beryl", 2.76f, 1.58f},       {"Topaz", 3.54f, 1.61f},      {"Tourmaline", 3.06f, 1.62f},
    {"Apatite", 3.20f, 1.63f},     {"Peridot", 3.30f, 1.65f},    {"Dioptase", 3.32f, 1.65f},
    {"Tanzanite", 3.24f, 1.69f},   {"Spinel", 3.60f, 1.72f},     {"Pyrope", 3.78f, 1.74f},
    {"Tsavorite", 3.64f, 1.74f},   {"Hessonite", 3.61f, 1.74f},  {"Corundum", 4.00f, 1.76f},
    {"Rhodolite", 3.84f, 1.76f},   {"Zircon", 4.65f, 1.81f},     {"Spessartine", 4.19f, 1.80f},
    {"Demantoid", 3.84f, 1.88f},   {"Cubic Zirconia", 5.80f, 2.15f}, {"Diamond", 3.52f, 2.42f},
    {"Moissanite", 3.22f, 2.65f},  {"Rutile", 4.23f, 2.85f},
};

namespace {

// Must stay the row of Quartz in the table above.
constexpr int kQuartz = 2;
// Limits of the girdle as a share of the width, 0.2 % to 20 %; the percent branch of OnNotify
// repeats them as 0.2 and 20.0.
constexpr double kMinGirdle = 0.002, kMaxGirdle = 0.2;

UINumericEdit* MakeField(UIControl* parent) { return new UINumericEdit(parent); }

}  // namespace

UIYieldCalculatorDialog::UIYieldCalculatorDialog(UIControl* parentControl) : UIMovableDialog(parentControl) {
  lengthEdit = MakeField(this);
  widthEdit = MakeField(this);
  crownEdit = MakeField(this);
  pavilionEdit = MakeField(this);
  girdleEdit = MakeField(this);
  girdleUnitList = new UIPropertyList(this, "");
  girdleUnitList->AddItem("mm");
  girdleUnitList->AddItem("%W");
  girdleUnitList->selected = GirdlePercentOfWidth;
  heightEdit = MakeField(this);
  materialList = new UIPropertyList(this, "");
  for (const YieldMaterial& m : YieldMaterials) materialList->AddItem(m.name);
  materialList->selected = kQuartz;
  sgEdit = MakeField(this);
  weightEdit = MakeField(this);
  for (UIControl* c : std::initializer_list<UIControl*>{lengthEdit, widthEdit, crownEdit, pavilionEdit, girdleEdit,
                                                         girdleUnitList, heightEdit, materialList, sgEdit, weightEdit})
    AddChild(c);
  // The two lists are left out, so the focus order runs through the number fields only.
  for (UIControl* c : std::initializer_list<UIControl*>{lengthEdit, widthEdit, crownEdit, pavilionEdit, girdleEdit,
                                                         heightEdit, sgEdit, weightEdit})
    AddToFocusOrder(c);
  // Quartz's value in the table, to agree with the material selected above.
  sgEdit->SetValueAndText(2.65f);
  lengthEdit->SetValueAndText(10.0f);
  // A private copy of the design, owned here: girdles are resized on it, so the current design
  // stays as it is.
  work = new GemDesign();
}

UIYieldCalculatorDialog::~UIYieldCalculatorDialog() {
  for (UIControl* c : std::initializer_list<UIControl*>{lengthEdit, widthEdit, crownEdit, pavilionEdit, girdleEdit,
                                                         girdleUnitList, heightEdit, materialList, sgEdit, weightEdit})
    delete c;
  delete work;
}

// ---------------------------------------------------------------------------
// Recalculation
// ---------------------------------------------------------------------------

double UIYieldCalculatorDialog::WidthFrom(double value, double ratio) {
  // A stone without a crown (or a pavilion) has no width to give.
  if (!(ratio > 0.0) || !(value > 0.0)) return 0.0;
  // A length of 10 mm at a length ratio of 1.25 gives a width of 8 mm. A ratio near zero can
  // overflow the division, which then counts as no width.
  const double w = value / ratio;
  return std::isfinite(w) ? w : 0.0;
}

// Reads the width from its field, so that field must be up to date first. A ratio of 0.03 at a
// width of 8 shows as 0.24 mm or as 3 %.
void UIYieldCalculatorDialog::ShowGirdle() {
  const double w = widthEdit->GetValue();
  const double g = ratios.girdleRatio;
  girdleEdit->SetValueAndText(static_cast<float>(girdleUnitList->selected == GirdleMillimetres ? g * w : g * 100.0));
}

// Rewrites the fields from one width in millimetres; the handlers first turn the edited value into
// that width. updateHeight false leaves the height as typed, and girdleFromField false keeps a
// girdleRatio the caller has just set.
void UIYieldCalculatorDialog::Recalculate(double w, bool updateHeight, bool girdleFromField) {
  if (!std::isfinite(w) || w < 0.0) w = 0.0;
  // A reference into ratios: assigning ratios further down changes g too, which is why the
  // requested value is first copied to wanted.
  double& g = ratios.girdleRatio;
  if (g > 0.0) {
    // A girdle in millimetres keeps its thickness as the width changes, so its ratio is worked out
    // anew: 0.3 mm is 0.03 of a 10 mm stone and 0.06 of a 5 mm one. At 1 mm it would be 0.3 and is
    // held to 0.2.
    if (girdleUnitList->selected == GirdleMillimetres && girdleFromField && w > 0.0)
      g = std::clamp(static_cast<double>(girdleEdit->GetValue()) / w, kMinGirdle, kMaxGirdle);
    // Copied afresh on each call, so every resize starts from the design itself and repeated edits
    // do not pile up.
    if (CurrentDesign) {
      *work = *CurrentDesign;
      if (work->HasContinuousGirdle()) {
        const double wanted = g;
        work->PreviewResizeGirdle(wanted);
        work->ApplyResizeGirdle();
        // The whole set is taken over, since a different girdle also changes the height and volume
        // relative to the width.
        ratios = work->measurements;
        // The resized stone's own girdle is the one asked for.
        if (!(ratios.girdleRatio > 0.0)) ratios.girdleRatio = wanted;
      }
    }
  }
  // While this is set OnNotify returns at once, so writing the fields is not taken for new edits
  // that would recalculate again.
  updating = 1;
  lengthEdit->SetValueAndText(static_cast<float>(ratios.lengthRatio * w));
  widthEdit->SetValueAndText(static_cast<float>(w));
  crownEdit->SetValueAndText(static_cast<float>(ratios.crownRatio * w));
  pavilionEdit->SetValueAndText(static_cast<float>(ratios.pavilionRatio * w));
  ShowGirdle();
  if (updateHeight)
    heightEdit->SetValueAndText(static_cast<float>(w * (ratios.girdleRatio + ratios.crownRatio + ratios.pavilionRatio)));
  const double cm = w / 10.0;
  // Volume in cubic centimetres times SG is grams, and 0.2 g is one carat. A width of 10 mm,
  // volume ratio 0.2 and SG 2.65 give 0.53 g, or 2.65 ct.
  weightEdit->SetValueAndText(static_cast<float>(sgEdit->GetValue() * cm * cm * cm * ratios.volumeRatio / 0.2));
  updating = 0;
}

// Runs the weight formula backwards: the cube root of volume over volume ratio is the width.
// widthFor reads ratios at each call, so it follows whatever the last Recalculate left there.
void UIYieldCalculatorDialog::SolveWeight() {
  // The floor keeps the division below away from zero and equals the smallest SG that OnNotify
  // accepts.
  const double sg = std::max(0.1f, sgEdit->GetValue());
  auto widthFor = [&](double t) {
    // 2.65 ct at SG 2.65 is 0.2 cubic centimetres; with a volume ratio of 0.2 the width is 1 cm,
    // passed to Recalculate as 10 mm.
    const double v = t * 0.2 / sg;  // cubic centimetres
    const double V = ratios.volumeRatio;
    if (!(V > 0.0)) return 0.0;
    const double x = std::cbrt(v / V);
    return std::isfinite(x) ? x : 0.0;
  };
  for (int pass = 0; pass < 3; ++pass) {
    const double t = std::max(0.01, static_cast<double>(weightEdit->GetValue()));
    double x = widthFor(t);
    Recalculate(10.0 * x, true, true);
    // A girdle in percent keeps its ratio at any width, so the search below is not needed.
    if (girdleUnitList->selected != GirdleMillimetres) continue;
    // A girdle kept in millimetres changes the volume ratio with the width.
    x = widthFor(t);
    Recalculate(10.0 * x, true, true);
    // Settles width and volume ratio against each other: each turn recalculates, then takes the
    // width anew from the resulting ratio. It stops within 0.001 ct of t, and the limit of 300
    // turns keeps a case that does not settle from hanging the dialog.
    for (int i = 0; i < 300; ++i) {
      const double weight = weightEdit->GetValue();
      if (std::fabs(weight - t) <= 0.001) break;
      x += weight > t ? -0.0001 : 0.0001;
      Recalculate(10.0 * x, true, true);
      x = widthFor(t);
    }
    // The width last taken from widthFor may not have reached the fields yet.
    Recalculate(10.0 * x, true, true);
  }
}

bool UIYieldCalculatorDialog::SelectMaterialForIndex(float n) {
  int found = -1;
  // The narrow band is tried over the whole table before the wide one, so a close match beats an
  // earlier, looser one. 1.77 has nothing within 0.005, then finds Corundum at 1.76 within 0.015.
  for (float tolerance : {0.005f, 0.015f}) {
    for (int i = 0; i < kYieldMaterialCount && found < 0; ++i)
      if (n - tolerance < YieldMaterials[i].ri && YieldMaterials[i].ri < n + tolerance) found = i;
    if (found >= 0) break;
  }
  // Without a match the selected material and the SG stay as they were.
  if (found < 0) return false;
  materialList->selected = found;
  sgEdit->SetValueAndText(YieldMaterials[found].sg);
  Recalculate(widthEdit->GetValue(), true, true);
  return true;
}

// ---------------------------------------------------------------------------
// Showing and notifications
// ---------------------------------------------------------------------------

void UIYieldCalculatorDialog::Show() {
  // A second call while the dialog is open must not reset the girdle unit and ratios the user is
  // working with.
  if (IsShown()) return;
  if (CurrentDesign) {
    *work = *CurrentDesign;
    ratios = work->measurements;
  }
  // The girdle now comes from the design as a ratio, which percent shows directly; a millimetre
  // value left from the last stone would say nothing about this one.
  girdleUnitList->selected = previousUnit = GirdlePercentOfWidth;
  updating = 1;
  girdleEdit->SetValueAndText(static_cast<float>(ratios.girdleRatio * 100.0));
  updating = 0;
  // The length is what carries over from the last showing; the width and all other sizes follow
  // from it with this design's ratios.
  Recalculate(WidthFrom(lengthEdit->GetValue(), ratios.lengthRatio), true, true);
  if (RenderViewInstance && RenderViewInstance->indexSlider)
    SelectMaterialForIndex(RenderViewInstance->indexSlider->GetValue());
  LayoutWindow();
  UIDialog::Show();
}

void UIYieldCalculatorDialog::Hide() { UIDialog::Hide(); }

bool UIYieldCalculatorDialog::OnNotify(UIControl* sender, int) {
  // Drops the notifications caused by the dialog's own writes to its fields.
  if (updating) return true;
  const double W = widthEdit->GetValue();
  const double C = ratios.crownRatio, P = ratios.pavilionRatio;
  if (sender == closeButton) {
    Hide();
  } else if (sender == lengthEdit) {
    Recalculate(WidthFrom(lengthEdit->GetValue(), ratios.lengthRatio), true, true);
  } else if (sender == widthEdit) {
    Recalculate(std::max(0.0, W), true, true);
  } else if (sender == crownEdit) {
    Recalculate(WidthFrom(crownEdit->GetValue(), C), true, true);
  } else if (sender == pavilionEdit) {
    Recalculate(WidthFrom(pavilionEdit->GetValue(), P), true, true);
  } else if (sender == girdleEdit) {
    const double value = girdleEdit->GetValue();
    if (girdleUnitList->selected == GirdleMillimetres) {
      // Without a width the millimetres say nothing of the ratio: it stays.
      if (W > 0.0) ratios.girdleRatio = std::clamp(value / W, kMinGirdle, kMaxGirdle);
      // The ratio has just been set and clamped, so it is not to be read from the field again.
      Recalculate(W, true, false);
    } else {
      // 3 becomes 0.03, while 50 is held to 20 and becomes 0.2.
      ratios.girdleRatio = std::clamp(value, 0.2, 20.0) / 100.0;
      Recalculate(W, true, false);
    }
  } else if (sender == girdleUnitList) {
    // The field is rewritten in the new unit before Recalculate reads it. At a width of 10, 3 %
    // must first become 0.3 mm; read as 3 mm it would give a ratio of 0.3, clamped to 0.2.
    updating = 1;
    ShowGirdle();
    updating = 0;
    previousUnit = girdleUnitList->selected;
    Recalculate(W, true, true);
  } else if (sender == heightEdit) {
    // Height is girdle, crown and pavilion together: 6 mm at a sum of 0.6 gives a width of 10 mm.
    // The height field itself is left as typed.
    Recalculate(WidthFrom(heightEdit->GetValue(), ratios.girdleRatio + C + P), false, true);
  } else if (sender == materialList) {
    const int i = materialList->selected;
    if (i >= 0 && i < kYieldMaterialCount) {
      updating = 1;
      sgEdit->SetValueAndText(YieldMaterials[i].sg);
      updating = 0;
    }
    Recalculate(W, true, true);
  } else if (sender == sgEdit) {
    // Written as a negated comparison so that a value that is not a number is replaced by 0.1 too.
    if (!(sgEdit->GetValue() >= 0.1f)) {
      updating = 1;
      sgEdit->SetValueAndText(0.1f);
      updating = 0;
    }
    Recalculate(W, true, true);
  } else if (sender == weightEdit) {
    SolveWeight();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Layout and drawing
// ---------------------------------------------------------------------------

double UIYieldCalculatorDialog::RowTop(int row) const {
  const float m = UIMetrics[MetricMargin], u = UIMetrics[MetricUnit];
  const float tb = titleBar.bottom;
  // The divisor 8.5 for eight rows leaves room at the bottom. With a body of 540, u 30, m 8 and
  // smallest text 12, rows are about 49.6 apart and the last ends near 513.
  const float d = (window.bottom - tb - UIMetrics[MetricSmallestText] - 3.0f * u - 2.0f * m) / 8.5f;
  return tb + 4.0f * u + 2.0f * m + static_cast<float>(row) * d;
}

void UIYieldCalculatorDialog::LayoutWindow() {
  const float m = UIMetrics[MetricMargin], u = UIMetrics[MetricUnit], m11 = UIMetrics[MetricButton];
  const float h = std::min(20.0f * u, VirtualScreenHeight);
  const float w = std::min(0.85f * h, 800.0f);
  PlacePanel(w, h);
  window = {left, top, right, bottom};
  titleBar = {left, top, right, top + 3.0f * m + UIMetrics[MetricDialogText]};
  closeButton->SetPosition(window.right - 0.5f * m11 - m, window.top + 0.5f * m11 + m, m11, m11);

  const float x0 = window.left + 0.333f * w;
  // Row 6 is empty here because it holds the material list and the SG field side by side, placed
  // below. The order must match kLabels and kUnits in Draw.
  UINumericEdit* rows[8] = {lengthEdit, widthEdit, crownEdit, pavilionEdit, girdleEdit, heightEdit, nullptr, weightEdit};
  for (int i = 0; i < 8; ++i)
    if (rows[i]) {
      const float y = static_cast<float>(RowTop(i));
      rows[i]->SetBounds(x0, y, x0 + 3.0f * u, y + u);
    }
  const float y4 = static_cast<float>(RowTop(4)), y6 = static_cast<float>(RowTop(6));
  sgEdit->SetBounds(x0 + 6.0f * u - m, y6, x0 + 7.8f * u + m, y6 + u);
  // Both lists are placed with the same numbers that Draw passes to DrawRow; change them together,
  // or the box and its drawing part ways.
  girdleUnitList->PlaceBox(x0 + 3.0f * u + m, y4 - u, 3.0f * u);
  materialList->PlaceBox(x0 - m, y6 - u, 6.0f * u);
}

void UIYieldCalculatorDialog::Draw() {
  LayoutWindow();
  const float m = UIMetrics[MetricMargin], u = UIMetrics[MetricUnit];
  const float m15 = UIMetrics[MetricDialogText], m16 = UIMetrics[MetricLabelText], m17 = UIMetrics[MetricSmallText];
  const float L = window.left, T = window.top, R = window.right, B = window.bottom;
  const float W = R - L, tb = titleBar.bottom;

  DrawViewBeneath(true);
  DrawPlainFill(L, T, R, B, ThemeColours[ColourDialogPanel]);
  DrawPlainFill(titleBar.left, titleBar.top, titleBar.right, titleBar.bottom, ThemeColours[ColourDialogTitleBar]);
  DrawRectOutlineV({L, T, R, B}, ThemeColours[ColourOutline]);

  const float x0 = L + 0.333f * W;
  if (UIFont) {
    // The font is shared, so its line mode is saved here and put back after the labels.
    const uint8_t multiLine = UIFont->multiLine;
    UIFont->multiLine = 0;
    UIFont->SetColour(ThemeColours[ColourLabelText]);
    char text[64];
    const DesignMeasurements& r = ratios;
    // Draws up to three values on one line, at the left, centre and right of the dialog; a null
    // format leaves its place empty.
    auto three = [&](float y, const char* a, double va, const char* b, double vb, const char* c, double vc) {
      if (a) {
        std::snprintf(text, sizeof text, a, va);
        UIFont->DrawText(text, 0, L + 0.05f * W, y, m16);
      }
      if (b) {
        std::snprintf(text, sizeof text, b, vb);
        UIFont->DrawText(text, 1, L + 0.5f * W, y, m16);
      }
      if (c) {
        std::snprintf(text, sizeof text, c, vc);
        UIFont->DrawText(text, 2, L + 0.95f * W, y, m16);
      }
    };
    const float y0 = tb + 3.0f * m;
    three(y0, "L/W: %.03f", r.lengthRatio, "P/W: %.03f", r.pavilionRatio, "C/W: %.03f", r.crownRatio);
    // A stone without a crown shows 0 instead of dividing by zero.
    const double pc = r.crownRatio != 0.0 ? r.pavilionRatio / r.crownRatio : 0.0;
    three(y0 + u, "P/C: %.03f", pc, "T/W: %.03f", r.tableRatio, "U/W: %.03f", r.tableMinorRatio);
    // 0xB3 is the raised three in Latin-1, put in as a single byte.
    std::snprintf(text, sizeof text, "Volume / W%c: %.03f", static_cast<char>(0xB3), r.volumeRatio);
    UIFont->DrawText(text, 0, L + 0.05f * W, y0 + 2.0f * u, m16);
    three(y0 + 2.0f * u, nullptr, 0, nullptr, 0, "(C+G+P)/W: %.03f", r.heightRatio);

    static constexpr const char* kLabels[8] = {"Length:", "Width:", "Crown:", "Pavilion:",
                                               "Girdle:", "Height:", "Material SG:", "Weight:"};
    // Null where the row has no fixed unit text: the girdle has its unit list there, the material
    // row its SG field.
    static constexpr const char* kUnits[8] = {"mm", "mm", "mm", "mm", nullptr, "mm   (C+P+G)", nullptr, "ct"};
    for (int i = 0; i < 8; ++i) {
      const float y = static_cast<float>(RowTop(i));
      UIFont->DrawText(kLabels[i], 2, x0 - 2.0f * m, y + 2.0f, m16);
      if (kUnits[i]) UIFont->DrawText(kUnits[i], 0, x0 + 3.0f * u + m, y + 2.0f, m16);
    }
    UIFont->multiLine = multiLine;
  }
  const float lineY = tb + 4.0f * u - m;
  DrawPlainFill(L, lineY, R, lineY + 1.0f, ThemeColours[ColourOutline]);

  girdleUnitList->DrawRow(x0 + 3.0f * u + m, static_cast<float>(RowTop(4)) - u, 3.0f * u);
  for (UINumericEdit* e : {lengthEdit, widthEdit, crownEdit, pavilionEdit, girdleEdit, heightEdit, sgEdit, weightEdit})
    e->textSize = m17;
  BindControlsAtlas();
  UIDialog::Draw();

  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourDialogText]);
    UIFont->DrawText("Size / Yield Calculator", 0, L + 2.0f * m, T + 0.5f * m15 - m, m15);
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }
  // The material row last: its box lies over the SG row's left.
  BindControlsAtlas();
  materialList->DrawRow(x0 - m, static_cast<float>(RowTop(6)) - u, 6.0f * u);
}
