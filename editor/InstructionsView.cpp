// InstructionsView: the children, the panel's state and layout, the pointer
// (selection, drag, headings, wheel) and the drawing of the list and the
// button strip.

#include "editor/InstructionsView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/Panels.h"
#include "app/Settings.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "editor/CutCalculator.h"
#include "editor/EditorCore.h"
#include "editor/MastView.h"
#include "framework/Clock.h"
#include "framework/Color.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertySlider.h"
#include "framework/ui/UIVerticalScrollbar.h"
#include "model/GemDesign.h"

namespace {

float Metric(int slot) { return UIMetrics[slot]; }

// A theme colour with its alpha scaled.
void ColourScaled(float out[4], int slot, float alphaScale) {
  // The four floats are copied before the alpha is scaled, because ThemeColours is shared: scaling
  // in place would fade that colour for everything drawn afterwards.
  std::memcpy(out, ThemeColours[slot], 4 * sizeof(float));
  out[3] *= alphaScale;
}

void Line(float x0, float y0, float x1, float y1, int slot) {
  const float* c = ThemeColours[slot];
  DrawLine(x0, y0, x1, y1, c[0], c[1], c[2], c[3]);
}

// Indexed by the same number as buttons[], so a label moved here without its button would sit over
// another action. A '|' marks the line break that LabelWidth splits on and DrawStrip counts as a
// second line.
const char* const kStripLabels[InstructionsView::kStripButtonCount] = {
    "Edit|Tier", "Move|Up", "Move|Down", "Show/|Hide", "Delete|Tier", "Preform", "Frosted", "More..."};

// The width of a label's widest line ('|' splits it) at that size.
float LabelWidth(const char* label, float size) {
  // The terminator is handled like a '|', so the last line is measured too: "Edit|Tier" measures
  // "Edit" at the bar and "Tier" at the end, and returns the larger width.
  float widest = 0.0f;
  std::string line;
  for (const char* p = label;; ++p) {
    if (*p == '|' || *p == '\0') {
      widest = std::max(widest, UIFont->GetTextWidth(line.c_str(), size));
      line.clear();
      if (*p == '\0') return widest;
    } else {
      line += *p;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and state
// ---------------------------------------------------------------------------

InstructionsView::InstructionsView(UIControl* parentControl) : UIControlCollection(parentControl) {
  maximizeButton = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  maximizeButton->SetFrames(1, 0.125f, 0.0f, 0.25f, 0.25f);
  AddChild(maximizeButton);
  commentBox = new UIEditCtrl(this);
  commentBox->alignment = UIEditCtrl::Left;
  AddChild(commentBox);
  scrollbar = new UIVerticalScrollbar(this);
  AddChild(scrollbar);
  // Out of reach until the strip first shows.
  for (UIClickRect*& area : buttons) {
    area = new UIClickRect(this, -1.0f, -1.0f, 0.0f, 0.0f);
    AddChild(area);
  }
  // Read once, here: frostingSliderOn and the existence of frostingSlider are settled together,
  // and other methods test either of them.
  frostingSliderOn = ReadSetting(Settings::kEnableFrostingSlider) ? 1 : 0;
  if (frostingSliderOn) {
    // The slider takes over the Frosted button's cell in DrawStrip. The button still supplies the
    // rectangle but is disabled.
    buttons[FrostedButton]->enabled = 0;
    frostingSlider = new UIPropertySlider(this, "");
    frostingSlider->min = 0.0f;
    frostingSlider->max = 100.0f;
    // The texts go through "%s" because they contain percent signs themselves: used directly as
    // the format, "%.0f" would ask for a missing argument and "%" would be an incomplete
    // conversion.
    std::snprintf(frostingSlider->edit->format, sizeof frostingSlider->edit->format, "%s", "%.0f");
    std::snprintf(frostingSlider->edit->suffix, sizeof frostingSlider->edit->suffix, "%s", "%");
    frostingSlider->visible = 0;
    AddChild(frostingSlider);
  }
  updateNotice = new UIClickRect(this, 0.0f, 0.0f, 0.0f, 0.0f);
  AddChild(updateNotice);
  SetAnglePrecision(ReadSetting(Settings::kAnglePrecision));
  designCopy = std::make_unique<GemDesign>();
  // Has to come after the children are built: it writes to the scroll bar, lays out updateNotice
  // and hides the comment box.
  ResetState();
}

// The panel deletes the controls it created in the constructor. frostingSlider may be null when
// its setting is off, which delete accepts.
InstructionsView::~InstructionsView() {
  delete maximizeButton;
  delete commentBox;
  delete scrollbar;
  for (UIClickRect* area : buttons) delete area;
  delete frostingSlider;
  delete updateNotice;
}

// Clears maximized before calling Layout, which picks the right edge from it. stripHeight is left
// as it is; Draw shrinks it over the next frames once no tier is selected.
void InstructionsView::ResetState() {
  visible = 1;
  maximized = 0;
  enabled = 1;
  scrollOffset = scrollRange = 0.0f;
  scrollbar->SetValue(0.0f);
  scrollbar->visible = 0;
  dragging = 0;
  dragSource = dropTarget = -1;
  Layout();
  rows.clear();
  DropSelection();
}

// Places the panel at once, without a slide: both ends of the slide get the same rectangle and the
// progress is 1. With an update available the panel gives up one MetricUnit at its bottom for the
// notice: with a panels' bottom of 600 and a unit of 30, the panel ends at 570 and the notice
// fills 570 to 600. noticeRoom_ remembers which case was laid out, so that Draw can tell when to
// lay out again.
void InstructionsView::Layout() {
  noticeRoom_ = UpdateAvailable ? 1 : 0;
  const float m = Metric(MetricMargin);
  const float notice = UpdateAvailable ? Metric(MetricUnit) : 0.0f;
  const float r = Metric(maximized ? MetricRightColumnLeft : MetricLeftColumnRight) - m;
  const float b = Metric(MetricPanelsBottom) - notice;
  SetBounds(m, Metric(MetricPanelsTop), r, b);
  const float rect[4] = {left, top, right, bottom};
  std::copy(rect, rect + 4, slideFrom);
  std::copy(rect, rect + 4, slideTo);
  slideProgress = 1.0f;
  if (UpdateAvailable) updateNotice->SetRect(m, b, r, b + Metric(MetricUnit));
  else updateNotice->SetRect(0.0f, 0.0f, 0.0f, 0.0f);
  updateNotice->enabled = UpdateAvailable ? 1 : 0;
}

// Sets only the two ends of the slide; Draw moves the bounds. The start is the current rectangle,
// so a change of mind halfway continues from where the panel is instead of jumping.
void InstructionsView::SetMaximized(bool on) {
  maximized = on ? 1 : 0;
  slideProgress = 0.0f;
  const float rect[4] = {left, top, right, bottom};
  std::copy(rect, rect + 4, slideFrom);
  const float m = Metric(MetricMargin);
  slideTo[0] = m;
  slideTo[1] = Metric(MetricPanelsTop);
  slideTo[2] = Metric(on ? MetricRightColumnLeft : MetricLeftColumnRight) - m;
  slideTo[3] = Metric(MetricPanelsBottom);
}

// The selection goes on the change from enabled to disabled. While disabled, SelectRow and
// SelectTier return at once, so they cannot bring one back.
void InstructionsView::SetEnabled(bool on) {
  if (!on && enabled) DropSelection();
  enabled = on ? 1 : 0;
}

void InstructionsView::DropSelection() {
  selectedRow = -1;
  selectedTierIndex_ = -1;
  commentBox->visible = 0;
}

// A preview is recognised by cut facets waiting in the working copy. Without a design or a working
// copy the answer is false.
bool InstructionsView::CutPreviewed() {
  const GemDesign* design = CurrentDesign;
  return design && design->workingCopy && !design->workingCopy->cutFacets.empty();
}

// Rows are a snapshot and can outlive the tiers they list, so both the row and its tier index are
// range-checked. If rows list tiers 0, 1 and 2 and an undo leaves two tiers, row 2 gives -1. The
// check covers the place in the list, not whether the same tier is still there.
int InstructionsView::TierOfRow(int row) const {
  const GemDesign* design = CurrentDesign;
  if (!design || row < 0 || row >= static_cast<int>(rows.size())) return -1;
  const uint32_t tier = rows[row].tierIndex;
  return tier < design->tiers.size() ? static_cast<int>(tier) : -1;
}

// Reading has a side effect: a selection that no longer leads to a tier is dropped, so callers
// need only test for a negative result. A result of 0 or more also means that CurrentDesign is not
// null, which the callers rely on when they dereference it.
int InstructionsView::SelectedTier() {
  if (selectedRow < 0) return -1;
  const int tier = TierOfRow(selectedRow);
  if (tier < 0) DropSelection();
  return tier;
}

// Row -1 clears the selection, whereas any other row that cannot be selected leaves the present
// selection alone.
void InstructionsView::SelectRow(int row) {
  if (!enabled) return;
  if (row == -1) {
    DropSelection();
    return;
  }
  // Rows flagged new, and every row while a cut is previewed, list tiers of
  // the panel's copy that CurrentDesign does not have at that place.
  if (row < 0 || row >= static_cast<int>(rows.size()) || rows[row].isNew || CutPreviewed()) return;
  const int t = TierOfRow(row);
  if (t < 0) return;
  selectedRow = row;
  Tier& tier = CurrentDesign->tiers[t];
  selectedTierIndex_ = t;
  for (Facet& facet : tier.facets) facet.state = kFacetNormal;
  // Values are kept rather than a pointer or reference, since the tiers vector may be reordered or
  // reallocated while the selection lasts. The resize also discards facets left over from a
  // previously selected, larger tier.
  selectedTier_.angle = tier.angle;
  selectedTier_.depth = tier.depth;
  selectedTier_.facets.resize(tier.facets.size());
  for (size_t i = 0; i < tier.facets.size(); ++i) selectedTier_.facets[i].index_angle = tier.facets[i].index_angle;
  commentBox->SetText(rows[row].instructions.c_str());
  commentBox->visible = 1;
}

// Takes a place in the design's tier list, not a row number, so after a reorder the rows must be
// rebuilt first, as MoveTier and CommitTierDrag do. An index that no row lists leaves the
// selection unchanged.
void InstructionsView::SelectTier(int tierIndex) {
  if (!enabled) return;
  if (tierIndex == -1) {
    DropSelection();
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (static_cast<int>(rows[i].tierIndex) == tierIndex) SelectRow(static_cast<int>(i));
  }
}

// Finds the tier by its number field instead of its place. Going through TierOfRow skips rows
// whose tier is gone, which would otherwise index past the end of the design's tiers.
void InstructionsView::SelectTierNumber(uint32_t number) {
  if (!enabled) return;
  const GemDesign* design = CurrentDesign;
  if (!design) return;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int t = TierOfRow(static_cast<int>(i));
    if (t >= 0 && design->tiers[t].number == number) SelectRow(static_cast<int>(i));
  }
}

// ---------------------------------------------------------------------------
// Pointer
// ---------------------------------------------------------------------------

UIControl* InstructionsView::HitTest(int pointer, float x, float y) {
  // Children are asked first, so a button or the comment box wins over the row beneath it. The
  // panel itself then takes whatever else falls inside its rectangle, edges included.
  if (!visible) return nullptr;
  if (UIControl* hit = UIControlCollection::HitTest(pointer, x, y)) return hit;
  return x >= left && x <= right && y >= top && y <= bottom ? this : nullptr;
}

bool InstructionsView::OnPointerDown(int pointer, float x, float y) {
  // 1. The headings choose the side to cut.
  const float hh = Metric(MetricLabelText) + Metric(MetricMargin);
  // The heading arrays hold left, top and right only. The height is worked out from the same two
  // metrics that Draw uses for the band, so the two sums must change together.
  auto inHeading = [&](const float* area) {
    return x >= area[0] && x <= area[2] && y >= area[1] && y <= area[1] + hh;
  };
  CutCalculator* calculator = CurrentCutCalculator;
  if (calculator && inHeading(pavilionHeading)) {
    calculator->side = CutCalculator::Pavilion;
    calculator->Recompute();
  } else if (calculator && inHeading(crownHeading)) {
    calculator->side = CutCalculator::Crown;
    calculator->Recompute();
  }

  // 2. The rows, unless a cut is previewed.
  const GemDesign* design = CurrentDesign;
  // The headings above still respond when the list is disabled or a cut is previewed; from here on
  // a press is swallowed without touching selection or drag.
  if (!enabled || !design || !design->workingCopy || CutPreviewed()) return true;
  const bool isDouble = IsDoubleClick(doubleClick, pointer, x, y);
  int row = -1;
  for (size_t i = 0; i < rows.size() && row < 0; ++i) {
    if (rows[i].Contains(x, y)) row = static_cast<int>(i);
  }
  if (row < 0) return true;
  // A copy, so the drag set-up below does not depend on the rows staying unchanged through the
  // selection and edit calls in between.
  const InstructionRow pressedRow = rows[row];
  // A single press on the selected row toggles it off, so a double click selects explicitly before
  // editing. On a row that was already selected, the first press drops it and the second selects
  // it again, giving EditSelectedTier the tier it reads.
  if (isDouble) {
    SelectRow(row);
    EditSelectedTier();
  } else if (row == selectedRow) {
    DropSelection();
  } else {
    SelectRow(row);
  }
  // Edit Tier took the tier out and previews its re-cut: its row is gone.
  if (CutPreviewed()) return true;
  // This only arms the drag: dragging stays 0 until OnPointerMove sees enough movement, so a plain
  // click never reorders anything.
  dragSource = row;
  dragSide = pressedRow.side;
  dragX = x;
  dragY = y;
  // Where inside the row it was grabbed, so the row keeps its place under the pointer. Pressed at
  // x 50 on a row whose left is 10, grabX is 40; with the pointer at 70 the row is drawn with its
  // left at 30.
  grabX = x - pressedRow.left;
  grabY = y - pressedRow.top;
  return true;
}

bool InstructionsView::OnPointerMove(int, float x, float y) {
  if (dragSource >= static_cast<int>(rows.size())) {
    // The row went (an undo step, a rebuild) while the drag was armed.
    dragSource = -1;
    dragging = 0;
  }
  if (dragSource >= 0 && !dragging &&
      (std::fabs(x - dragX) > kDragThreshold || std::fabs(y - dragY) > kDragThreshold)) {
    // The undo snapshot is taken as the drag begins, while the tiers are still in their old order;
    // CommitTierDrag takes none of its own.
    SetDocumentModified(true, false);
    editorcore::PushUndo();
    dragging = 1;
    dropTarget = -1;
    // The press that armed the drag may have toggled this row's selection off, so it is selected
    // again here.
    SelectRow(dragSource);
  }
  if (dragging) {
    dragX = x;
    dragY = y;
    dropTarget = -1;
    dropAfter = 0;
    // Finds the gap under the pointer among the other rows of the same side, so a drag cannot
    // carry a tier across sides. The first row with its centre below the pointer is the target,
    // with the drop before it; past the last one the drop goes after it. With centres at 120 and
    // 140, y 130 drops before the second row and y 200 after it. With no other row on that side
    // dropTarget stays -1 and the drop does nothing.
    for (size_t i = 0; i < rows.size(); ++i) {
      const InstructionRow& row = rows[i];
      if (static_cast<int>(i) == dragSource || row.side != dragSide) continue;
      dropTarget = static_cast<int>(i);
      if (row.centreY > y) {
        dropAfter = 0;
        break;
      }
      dropAfter = 1;
    }
  }
  return true;
}

bool InstructionsView::OnPointerUp(int, float, float) {
  // The commit reads dragSource and dropTarget, so it must run before they are cleared.
  if (dragging) CommitTierDrag();
  dragging = 0;
  dragSource = -1;
  return true;
}

void InstructionsView::OnScroll(int steps, float x, float y) {
  if (x >= left && x <= right && y >= top && y <= bottom) {
    // One step changes the scroll value by 0.05, and Draw multiplies that value by scrollRange:
    // with 400 pixels out of view a step moves the list by 20.
    scrollbar->SetValue(scrollbar->GetValue() + static_cast<float>(steps) * 0.05f);
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void InstructionsView::DrawHeading(const char* text, bool lit, float y, float hh, float* area) {
  const float m = Metric(MetricMargin);
  const float ts = Metric(MetricLabelText);
  DrawPlainFill(left + m, y, right - m, y + hh, ThemeColours[lit ? ColourAccent75 : ColourBand]);
  Line(left + m, y, right - m, y, ColourOutline);
  Line(left + m, y + hh, right - m, y + hh, ColourOutline);
  UIFont->SetColour(ThemeColours[lit ? ColourLabelTextOnAccent : ColourLabelText]);
  UIFont->DrawText(text, 0, left + 2.0f * m, y + hh / 2.0f - ts / 2.0f, ts);
  // Records the press area for OnPointerDown. It spans the whole panel width, slightly wider than
  // the band drawn.
  area[0] = left;
  area[1] = y;
  area[2] = right;
}

// Drawing also does the layout: the row's rectangle and centre are stored here, and hit testing
// and the drop search use them until the next frame. The returned height tells Draw where the next
// row starts.
float InstructionsView::DrawTierRow(int rowIndex, const GemDesign& listed, float x, float y, float c2,
                                    float c3, float width, float opacity) {
  InstructionRow& row = rows[rowIndex];
  const float m = Metric(MetricMargin);
  const float ts = Metric(MetricSmallText);
  const float lh = ts + m;
  // A row without index lines still counts as one line, so it keeps a height and can be pressed.
  const size_t n = std::max<size_t>(1, row.indexLines.size());
  const bool selected = rowIndex == selectedRow;
  // The instruction column starts past the widest index line. Where that
  // leaves the comment box too little room (a wrapped index list takes the
  // whole width), the selected row's box gets a line of its own under the
  // index lines, across the row.
  const float xi = x + contentWidth;
  const bool commentLine =
      selected && (right - 2.0f * m) - (xi + m - 2.0f) < kCommentMinimumChars * UIFont->GetTextWidth("0", ts);
  // Each line adds the text size and the margin is added once: text 12, margin 4 and three index
  // lines give 40, and a comment line makes it 52.
  const float linesHeight = (lh - m) * static_cast<float>(n) + m;
  const float height = linesHeight + (commentLine ? lh - m : 0.0f);
  row.left = x + m;
  row.top = y;
  row.right = x + width - m;
  row.bottom = y + height;
  row.centreX = (row.left + row.right) / 2.0f;
  row.centreY = (row.top + row.bottom) / 2.0f;

  // Colours: the selected row on a lit band, a new row in the accent, a
  // hidden tier at half strength.
  if (selected) DrawPlainFill(row.left, row.top, row.right, row.bottom, ThemeColours[ColourAccent30]);
  // Looked up in the listed design, not CurrentDesign: during a preview the row indices refer to
  // the panel's own copy.
  const bool hidden = row.tierIndex < listed.tiers.size() && !listed.tiers[row.tierIndex].visible;
  float text[4];
  ColourScaled(text, row.isNew ? ColourAccent : (selected ? ColourFocusText : ColourListText),
               opacity * (hidden ? 0.5f : 1.0f));
  UIFont->SetColour(text);

  const float textY = y + lh / 2.0f - ts / 2.0f;
  UIFont->MaxLineWidth = std::min(40.0f, c2 - 2.5f * m);  // short of the angle column where that is narrower
  UIFont->DrawText(row.name.c_str(), 0, x + 2.0f * m, textY, ts);
  // MaxLineWidth is state of the shared font, so every limited draw sets it back to a width far
  // beyond any row; otherwise the next text would inherit the limit.
  UIFont->MaxLineWidth = 1000000.0f;
  UIFont->DrawText(row.angleText.c_str(), 0, x + c2 + m, textY, ts);

  // The index lines over their frost marks.
  const float lineRoom = IndexLineWidth() + 1.0f;
  for (size_t i = 0; i < row.indexLines.size(); ++i) {
    const InstructionIndexLine& line = row.indexLines[i];
    const float lx = x + c3 + m;
    const float ly = y + static_cast<float>(i) * (lh - m) + lh / 2.0f - ts / 2.0f;
    // The marks are filled first so that the text lies on top of them. Each is a pixel wider on
    // both sides: x 20 and width 10 fill from 19 to 31.
    for (const InstructionIndexLine::FrostMark& mark : line.frostMarks) {
      float shade[4];
      ColourScaled(shade, ColourShading, opacity);
      DrawPlainFill(lx + mark.x - 1.0f, ly, lx + mark.x - 1.0f + mark.width + 2.0f, ly + ts, shade);
    }
    UIFont->SetColour(text);
    UIFont->MaxLineWidth = lineRoom;
    UIFont->DrawText(line.text.c_str(), 0, lx, ly, ts);
    UIFont->MaxLineWidth = 1000000.0f;
  }

  // The instruction column, or the comment box on the selected row.
  auto placeCommentBox = [&] {
    if (commentLine) {
      // With text 12, margin 4 and three index lines, lineTop is y + 36 and the box runs from y +
      // 37 to y + 51, inside the row's height of 52.
      const float lineTop = y + linesHeight - m;
      const float lineRight = right - 2.0f * m - (scrollbar->visible ? Metric(MetricPanelButton) : 0.0f);
      commentBox->SetBounds(x + 2.0f * m - 2.0f, lineTop + 1.0f, lineRight, lineTop + lh - 1.0f);
    } else {
      commentBox->SetBounds(xi + m - 2.0f, y + 1.0f, right - 2.0f * m, y + lh - 1.0f);
    }
    commentBox->textSize = ts;
    commentBox->normalTextColour = ColourListText;
    commentBox->focusedTextColour = ColourFocusText;
    commentBox->backgroundColour = ColourTextBox;
    commentBox->highlightColour = ColourListBackground;
    commentBox->textAlpha = opacity;
  };
  if (xi < right - m) {
    if (!selected && !row.instructions.empty()) {
      float room = right - 2.0f * m - xi - (scrollbar->visible ? Metric(MetricPanelButton) : 0.0f);
      if (maximized) room *= 0.5f;
      UIFont->SetColour(text);
      // Taking off the scroll bar's width can leave less than nothing in a narrow panel, hence the
      // floor at 0.
      UIFont->MaxLineWidth = std::max(room, 0.0f);
      UIFont->DrawText(row.instructions.c_str(), 0, xi + m, textY, ts);
      UIFont->MaxLineWidth = 1000000.0f;
    } else if (selected) {
      placeCommentBox();
    }
  } else if (selected) {
    // The instruction column has no room here, but the selected row must still position the box,
    // since Draw paints it after the rows wherever it was last put.
    placeCommentBox();
  }

  // The column lines stop above a comment line.
  const float columnsBottom = commentLine ? y + linesHeight - m : y + height;
  Line(x + m, y + height, x + width - m, y + height, ColourOutline);
  Line(x + c2, y, x + c2, columnsBottom, ColourOutline);
  Line(x + c3, y, x + c3, columnsBottom, ColourOutline);
  if (xi < x + width - m) Line(xi, y, xi, columnsBottom, ColourOutline);
  return height;
}

// Four buttons to a line: index 6 goes to column 2 of the second line. The top edge follows
// stripHeight, so both lines rise from the panel's bottom as the strip grows, and their press
// areas move with them.
void InstructionsView::PlaceStripButtons() {
  const float u11 = Metric(MetricButton);
  const float ys = bottom - stripHeight;
  const float quarter = (right - left) / 4.0f;
  for (int i = 0; i < kStripButtonCount; ++i) {
    const float x0 = left + static_cast<float>(i % 4) * quarter;
    const float y0 = ys + static_cast<float>(i / 4) * u11;
    buttons[i]->SetRect(x0, y0, x0 + quarter, y0 + u11);
  }
}

void InstructionsView::DrawStrip() {
  const float u11 = Metric(MetricButton);
  const float m = Metric(MetricMargin);
  const float ts = Metric(MetricSmallText);
  const float ys = bottom - stripHeight;
  PlaceStripButtons();
  DrawPlainFill(left, ys, right, bottom, ThemeColours[ColourBand]);
  Line(left, ys, right, ys, ColourOutline);

  const int t = SelectedTier();
  const GemDesign* design = CurrentDesign;
  // The strip is still drawn while it slides away after the selection has gone, so tier may be
  // null in everything below.
  const Tier* tier = t >= 0 ? &design->tiers[t] : nullptr;
  // Dims Show/Hide and Delete for a rough tier, which both actions refuse. The null test comes
  // first because the design must not be dereferenced without a selection.
  const float f = !tier || design->IsRoughTier(t) ? 0.4f : 1.0f;
  // The Frosted button lights up when no facet has zero frosting. A tier without facets does not
  // count as frosted.
  bool allFrosted = tier && !tier->facets.empty();
  if (tier) {
    for (const Facet& facet : tier->facets) allFrosted = allFrosted && facet.frosting != 0.0f;
  }
  const uint32_t atlas = gUIResources ? gUIResources->ControlsTexture() : 0;

  // One text size for every label: the row text size, or smaller where a
  // label would run past its area. The icons give way when beside them the
  // labels would have to be much smaller.
  const float areaWidth = (right - left) / 4.0f;
  const float iconHalf = 0.275f * u11;
  // Labels start at 45% of the area, or further right if the icon needs it. With width 80, button
  // height 40 and margin 4 that is the larger of 36 and 33; at width 60 the icon decides, 28
  // against 27.
  const float labelOffset = std::max(0.45f * areaWidth, areaWidth / 4.0f + iconHalf + 0.5f * m);
  auto fitted = [&](bool besideIcons) {
    float size = ts;
    for (int i = 0; i < kStripButtonCount; ++i) {
      const bool icon = besideIcons && (i < FrostedButton || (i == FrostedButton && !frostingSliderOn));
      // A margin to the area's edge, and one more for the list box's inset
      // at the strip's ends.
      const float room = icon ? areaWidth - labelOffset - 2.0f * m : areaWidth - 3.0f * m;
      const float width = LabelWidth(i == FrostedButton && frostingSliderOn ? "" : kStripLabels[i], ts);
      // Width is taken to grow in proportion to text size: a label 40 wide at size 12 with room
      // for 30 needs size 9. The tightest label sets the size for all of them. A room of zero or
      // less is skipped, as it would give a useless size.
      if (width > room && room > 0.0f) size = std::min(size, ts * room / width);
    }
    return size;
  };
  float labelSize = fitted(true);
  // At row text size 12 the icons stay down to a label size of 9. Below that they are dropped, and
  // the labels are fitted again to the wider room.
  const bool icons = labelSize >= 0.75f * ts;
  if (!icons) labelSize = fitted(false);

  for (int i = 0; i < kStripButtonCount; ++i) {
    const UIClickRect& area = *buttons[i];
    const float w = area.right - area.left;
    const float cy = (area.top + area.bottom) / 2.0f;
    const bool lit = (i == PreformButton && tier && tier->guide) || (i == FrostedButton && allFrosted);
    if (lit) DrawPlainFill(area.left, area.top, area.right, area.bottom, ThemeColours[ColourAccent30]);
    float alpha = 1.0f;
    if (i == ShowHideButton || i == DeleteTierButton) alpha = f;
    if (i == MoreButton) alpha = 0.4f;  // shown, with nothing behind it yet
    float colour[4];
    ColourScaled(colour, ColourLabelText, alpha);

    const bool icon = icons && (i < FrostedButton || (i == FrostedButton && !frostingSliderOn));
    const char* caption = i == FrostedButton && frostingSliderOn ? "" : kStripLabels[i];
    if (icon) {
      // Reached for indices up to FrostedButton, so More needs no entry in the icon table.
      const ControlsAtlas::Window win = ControlsAtlas::SpriteWindow(ControlsAtlas::kTierActionIcons[i]);
      const float ix = area.left + w / 4.0f;
      BindTexture(atlas);
      DrawTexturedQuad(ix - iconHalf, cy - iconHalf, ix + iconHalf, cy + iconHalf, win.s0, win.t0, win.s1, win.t1,
                       colour[0], colour[1], colour[2], colour[3]);
    }
    const bool twoLines = std::strchr(caption, '|') != nullptr;
    const float ly = cy - (twoLines ? labelSize : labelSize / 2.0f);
    UIFont->SetColour(colour);
    UIFont->multiLine = 1;
    if (icon) UIFont->DrawText(caption, 0, area.left + labelOffset, ly, labelSize);
    else UIFont->DrawText(caption, 1, area.left + w / 2.0f, ly, labelSize);
    if (i % 4 != 0) Line(area.left, area.top, area.left, area.bottom, ColourOutline);
  }
  Line(left, ys + u11, right, ys + u11, ColourOutline);

  if (frostingSlider) {
    const UIClickRect& area = *buttons[FrostedButton];
    frostingSlider->visible = 1;
    frostingSlider->DrawRow(area.left, area.top - m - Metric(MetricUnit) / 2.0f, area.right - area.left);
  }
}

// Tells whether the next Draw would alter the panel without any input. The tests mirror the steps
// in Draw that change state by themselves, so a new animation or automatic change there needs a
// case here too.
bool InstructionsView::OwnStateMayChange() {
  if (slideProgress < 1.0f) return true;
  if (!maximized && noticeRoom_ != (UpdateAvailable ? 1 : 0)) return true;
  // Read without SelectedTier, which drops a selection that lost its tier.
  const int selected = selectedRow >= 0 ? TierOfRow(selectedRow) : -1;
  if (selectedRow >= 0 && selected < 0) return true;  // the next frame drops the selection
  if (selected >= 0 && CutPreviewed() && enabled) return true;  // so does a previewed cut
  // True while the strip is between its ends: with a button height of 40 a selected tier's strip
  // at 50 is still growing towards 80, and at 80 it is at rest.
  return selected >= 0 ? stripHeight < 2.0f * Metric(MetricButton) : stripHeight > 0.0f;
}

void InstructionsView::Draw() {
  if (!visible) return;
  const float m = Metric(MetricMargin);
  const float u9 = Metric(MetricPanelButton);

  // The update check answers after start-up: the notice takes its room then.
  if (slideProgress >= 1.0f && !maximized && noticeRoom_ != (UpdateAvailable ? 1 : 0)) Layout();

  // 1. The rows, from the design the mast's mode lists.
  RebuildRows();

  // 2. The slide towards the maximized or normal rectangle.
  if (slideProgress < 1.0f) {
    // Progress depends on frame time, not on the number of frames: a FrameDelta of 0.016 adds
    // 0.32, so the slide ends on the fourth frame, where the clamp stops it at exactly 1.
    slideProgress = std::clamp(slideProgress + FrameDelta * 20.0f, 0.0f, 1.0f);
    float r[4];
    for (int i = 0; i < 4; ++i) r[i] = slideFrom[i] + (slideTo[i] - slideFrom[i]) * slideProgress;
    SetBounds(r[0], r[1], r[2], r[3]);
  }

  // 3. Nothing stays selected under a previewed cut.
  if (CutPreviewed() && enabled) DropSelection();

  // 4. The strip follows the selection.
  const float stripFull = 2.0f * Metric(MetricButton);
  // SelectedTier also drops a selection whose tier has gone, so this runs after the rows are
  // rebuilt and before they are drawn. The height is settled here because the scroll bar and the
  // scroll range below both depend on it.
  if (SelectedTier() >= 0) stripHeight = std::min(stripHeight + FrameDelta * 2000.0f, stripFull);
  else stripHeight = std::max(stripHeight - FrameDelta * 2000.0f, 0.0f);

  // 5. The scroll bar.
  scrollbar->SetBounds(right - Metric(MetricScrollBar) - m, top + 2.0f * m + u9, right - m, bottom - stripHeight - 1.0f);

  // 6. Background, title and the maximize button.
  BindControlsAtlas();
  DrawPlainFill(left, top, right, bottom, ThemeColours[ColourPanelBackground]);
  float value = 0.0f;
  RgbToHsv(ThemeColours[ColourPanelBackground], nullptr, nullptr, &value);
  const float* titleColour = ThemeColours[value > 0.5f ? ColourContrastOnLight : ColourContrastOnDark];
  UIFont->SetColour(titleColour);
  UIFont->DrawText("Instructions", 0, left + 8.0f, top + 5.0f, Metric(MetricDialogText));
  maximizeButton->SetColour(titleColour[0], titleColour[1], titleColour[2], titleColour[3] * 0.5f);
  maximizeButton->SetPosition(right - u9 / 2.0f - m / 2.0f, top + u9 / 2.0f + m / 2.0f, u9, u9);

  // 7. The list box, clipped.
  const UIRect box = {left + m, top + 2.0f * m + u9, right - m, bottom - m};
  DrawPlainFill(box, ThemeColours[ColourListBackground]);
  // Rows, strip, comment box and scroll bar are all drawn inside this clip until the matching
  // PopClipRect; a return in between would leave it pushed.
  PushClipRect(box);

  // 8. Scroll offset and the column offsets.
  scrollOffset = scrollbar->GetValue() * scrollRange;
  const bool range = MastMode() == MastView::ModeTangentRatio;
  const float c2 = UIFont->GetTextWidth("000001", Metric(MetricSmallText)) + m;
  // Room for the angle text: "00.01" plus one digit's width per step of precision, twice over when
  // the row shows a range of two angles. c2 is included, so c3 is measured from the row's left
  // edge.
  const float c3 = UIFont->GetTextWidth("0", Metric(MetricSmallText)) * static_cast<float>(precision) *
                       (range ? 2.0f : 1.0f) +
                   UIFont->GetTextWidth(range ? "00.01 -> 00.01" : "00.01", Metric(MetricSmallText)) + c2;

  // 9. Headings and rows.
  const uint8_t multiLine = UIFont->multiLine;
  UIFont->multiLine = 0;
  float contentHeight = 0.0f;
  const GemDesign* listed = ListedDesign();
  const bool crownSide = CurrentCutCalculator && CurrentCutCalculator->side == CutCalculator::Crown;
  // Headings not drawn take no press.
  for (float* area : {pavilionHeading, crownHeading}) area[0] = area[1] = area[2] = -1.0f;
  if (!rows.empty() && listed) {
    float y = top + u9 + 2.0f * m - scrollOffset;
    const float start = y;
    const float hh = Metric(MetricLabelText) + m;
    DrawHeading("Pavilion", !crownSide, y, hh, pavilionHeading);
    y += hh;
    bool crownDrawn = false;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!crownDrawn && rows[i].side == InstructionRow::Crown) {
        DrawHeading("Crown", crownSide, y, hh, crownHeading);
        y += hh;
        crownDrawn = true;
      }
      // The dragged row leaves its place, so the others close up, and it is painted last, over
      // them. The skip comes after the heading test, so dragging the first crown row does not lose
      // the Crown heading.
      if (dragging && static_cast<int>(i) == dragSource) continue;
      y += DrawTierRow(static_cast<int>(i), *listed, left, y, c2, c3, right - left, 1.0f);
    }
    if (dragging && dragSource >= 0 && dragSource < static_cast<int>(rows.size())) {
      DrawTierRow(dragSource, *listed, dragX - grabX - m, dragY - grabY, c2, c3, right - left, 0.5f);
      if (dropTarget >= 0 && dropTarget < static_cast<int>(rows.size())) {
        // The target was drawn in the loop above, so its edges already belong to this frame and
        // the drop mark sits exactly between the rows.
        const InstructionRow& target = rows[dropTarget];
        const float edge = dropAfter ? target.bottom : target.top;
        DrawPlainFill(left, edge - m / 2.0f, right, edge + m / 2.0f, ThemeColours[ColourAccent]);
      }
    }
    // Without crown rows the heading is still drawn, because pressing it is how this panel
    // switches cutting to the crown.
    if (!crownDrawn) {
      DrawHeading("Crown", crownSide, y, hh, crownHeading);
      y += hh;
    }
    // Both y and start carry the same scroll offset, so the difference is the full content height
    // wherever the list is scrolled.
    contentHeight = y - start;
  }
  UIFont->multiLine = multiLine;

  // 10. Scroll range.
  scrollRange = std::max(0.0f, contentHeight - ((bottom - stripHeight - m) - (top + 2.0f * m + u9)));
  // The scroll offset was taken before the rows were measured, so a changed range moves the list
  // from the next frame on.
  scrollbar->visible = scrollRange > 0.0f ? 1 : 0;

  // 11. The button strip, or its areas out of reach.
  if (stripHeight > 0.0f) {
    DrawStrip();
  } else {
    for (UIClickRect* area : buttons) area->SetRect(-1.0f, -1.0f, 0.0f, 0.0f);
    if (frostingSlider) frostingSlider->visible = 0;
  }

  // 12. The children in the list box, then the maximize button over the title.
  for (UIControl* child : {static_cast<UIControl*>(commentBox), static_cast<UIControl*>(scrollbar)}) child->Draw();
  for (UIClickRect* area : buttons) area->Draw();
  PopClipRect();
  BindControlsAtlas();
  maximizeButton->Draw();
  BindControlsAtlas();
  DrawRectOutlineV(box, ThemeColours[ColourOutline]);

  // 13. The notice of a newer version.
  if (UpdateAvailable) {
    // Drawn after the clip is popped, since the notice has its own strip outside the list box.
    const UIClickRect& notice = *updateNotice;
    const float ts = Metric(MetricLabelText);
    DrawPlainFill(notice.left, notice.top, notice.right, notice.bottom, ThemeColours[ColourAccent75]);
    UIFont->SetColour(ThemeColours[ColourLabelTextOnAccent]);
    UIFont->DrawText("A new version is available, click here to update...", 0, left + 2.0f * m,
                     (notice.top + notice.bottom) / 2.0f - ts / 2.0f, ts);
  }
}
