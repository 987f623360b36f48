// The Info / Comments editor: construction, loading and storing the design's
// texts and ranges, the default author and date, notifications, dragging,
// layout and drawing.

#include "print/NotesEditor.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "app/Settings.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertyList.h"
#include "model/GemDesign.h"
#include "model/TextField.h"
#include "print/PrintContext.h"

namespace {

// Indices into both frame and titleBar. Layout derives the edges and centres together, so code
// that changes one outside Layout would leave the others behind.
enum Frame { kLeft = 0, kTop, kRight, kBottom, kCentreX, kCentreY };

// The list items are added in this order, so the list's selected index is also the index here.
// Entry 0 means no shape and its text is never written to the design; the other names are stored
// as spelled here, except for the kOtherShape row, which stores the typed text.
constexpr const char* kShapes[UINotesEditor::kShapeCount] = {
    "<not set>", "Round", "Oval", "Triangle", "Square", "Rectangle", "Pentagon",
    "Hexagon",   "Octagon", "Pear", "Cushion", "Heart",  "Marquise",  "Other"};

// English month names: the sheet's date does not follow the locale.
constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

std::time_t SystemClock() { return std::time(nullptr); }
// SetDefaultAuthorAndDate reads the time through this pointer, so a replaced clock gives a
// repeatable date.
NotesEditorClock gClock = SystemClock;

// The labels of the footer rows.
constexpr const char* kFooterLabels[4] = {"Footer 1", "Footer 2", "Footer 3", "Footer 4"};

UIEditCtrl* MakeEdit(UIControl* parent) {
  auto* edit = new UIEditCtrl(parent);
  edit->alignment = UIEditCtrl::Left;
  return edit;
}

UINumericEdit* MakeNumber(UIControl* parent, const char* format) {
  auto* edit = new UINumericEdit(parent);
  std::snprintf(edit->format, sizeof edit->format, "%s", format);
  return edit;
}

UIImageSelector* MakeButton(UIControl* parent, const char* caption) {
  // Created without a size; Layout gives the button its place and size before each drawing.
  auto* b = new UIImageSelector(parent, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  b->SetCaption(caption);
  return b;
}

// A size field's whole millimetres: the value + 0.5 cut to a whole number;
// a value that is not finite counts as 0 and the result stays within i32.
int32_t SizeFromField(float v) {
  if (!std::isfinite(v)) return 0;
  // The sum is taken in double because a float cannot hold the largest int32_t: it would round up
  // to 2147483648 and the cast would overflow. For example 6.4 becomes 6.9 and is cut to 6, while
  // 6.5 becomes 7.
  const double shifted = static_cast<double>(v) + 0.5;
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(shifted, lo, hi));
}

float SizeFieldValue(UINumericEdit* edit) {
  // With NaN turned into 0, two unreadable fields compare equal in ApplyToDesign and so count as
  // no range; NaN itself would differ even from NaN.
  const float v = edit->GetValue();
  return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

// A null clock brings the system clock back.
void SetNotesEditorClock(NotesEditorClock clock) { gClock = clock ? clock : SystemClock; }

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

UINotesEditor::UINotesEditor(UIControl* parentControl) : UIDialog(parentControl) {
  // The position is the dialog's centre, here the middle of the 800-wide virtual screen; Layout
  // derives the edges from it.
  position[0] = 400.0f;
  position[1] = VirtualScreenHeight * 0.5f;
  closeButton->visible = 0;

  modeList = new UIPropertyList(this, nullptr);
  // The item order must agree with AuthorDateMode and Header1Mode, which are compared with and
  // assigned to the list's selected index.
  modeList->AddItem("Author/Date");
  modeList->AddItem("Header 1");
  authorEdit = MakeEdit(this);
  dateEdit = MakeEdit(this);
  riMinEdit = MakeNumber(this, "%.02f");
  riMaxEdit = MakeNumber(this, "%.02f");
  sizeMinEdit = MakeNumber(this, "%.0f");
  sizeMaxEdit = MakeNumber(this, "%.0f");
  shapeList = new UIPropertyList(this, nullptr);
  for (const char* shape : kShapes) shapeList->AddItem(shape);
  shapeEdit = MakeEdit(this);
  titleEdit = MakeEdit(this);
  for (UIEditCtrl*& e : headerEdits) e = MakeEdit(this);
  for (UIEditCtrl*& e : footerEdits) e = MakeEdit(this);
  setButton = MakeButton(this, "Set");
  cancelButton = MakeButton(this, "Cancel");

  // HitTest asks the children in the order they were added and takes the first hit, so the order
  // matters wherever two controls overlap.
  for (UIControl* c : std::initializer_list<UIControl*>{modeList, authorEdit, dateEdit, riMinEdit, riMaxEdit,
                                                         sizeMinEdit, sizeMaxEdit, shapeList, shapeEdit, titleEdit})
    AddChild(c);
  for (UIEditCtrl* e : headerEdits) AddChild(e);
  for (UIEditCtrl* e : footerEdits) AddChild(e);
  AddChild(setButton);
  AddChild(cancelButton);

  // Tab runs down the rows, left to right.
  for (UIControl* c : std::initializer_list<UIControl*>{titleEdit, headerEdits[0], authorEdit, dateEdit,
                                                         headerEdits[1], headerEdits[2], riMinEdit, riMaxEdit,
                                                         sizeMinEdit, sizeMaxEdit, shapeEdit})
    AddToFocusOrder(c);
  for (UIEditCtrl* e : footerEdits) AddToFocusOrder(e);
}

UINotesEditor::~UINotesEditor() {
  // The editor deletes the controls it created itself, although they are also registered as
  // children. A control added to the constructor needs its own delete here.
  delete modeList;
  delete authorEdit;
  delete dateEdit;
  delete riMinEdit;
  delete riMaxEdit;
  delete sizeMinEdit;
  delete sizeMaxEdit;
  delete shapeList;
  delete shapeEdit;
  delete titleEdit;
  for (UIEditCtrl* e : headerEdits) delete e;
  for (UIEditCtrl* e : footerEdits) delete e;
  delete setButton;
  delete cancelButton;
}

// ---------------------------------------------------------------------------
// The design's information block
// ---------------------------------------------------------------------------

void UINotesEditor::FillFromDesign() {
  const GemDesign* design = CurrentDesign;
  if (!design) return;
  const DesignInfo& info = design->info;

  // An untitled design shows its file's base name instead. Since that is ordinary field text,
  // pressing Set stores it as the title.
  titleEdit->SetText(info.title[0] == '\0' && design->fileBaseName[0] != '\0' ? design->fileBaseName : info.title);
  // The design holds no mode of its own: a non-empty header1 selects the header row, anything else
  // the author and date. ApplyToDesign clears the alternative it does not store, which keeps this
  // test reliable.
  if (info.header1[0] == '\0') {
    authorEdit->SetText(info.author);
    dateEdit->SetText(info.date);
    modeList->selected = AuthorDateMode;
  } else {
    headerEdits[0]->SetText(info.header1);
    modeList->selected = Header1Mode;
  }
  headerEdits[1]->SetText(info.header2);
  headerEdits[2]->SetText(info.header3);

  // Without a stored range both fields show the sheet's refractive index. Equal values mean no
  // range to ApplyToDesign, so pressing Set on untouched fields does not invent one.
  if (info.ri_min != 0.0f && info.ri_min != info.ri_max) {
    riMinEdit->SetValueAndText(info.ri_min);
    riMaxEdit->SetValueAndText(info.ri_max);
  } else {
    riMinEdit->SetValueAndText(SheetRefractiveIndex());
    riMaxEdit->SetValueAndText(SheetRefractiveIndex());
  }
  sizeMinEdit->SetValueAndText(static_cast<float>(info.size_min));
  sizeMaxEdit->SetValueAndText(static_cast<float>(info.size_max));

  // The editor is reused between showings, so the shape of the previous one is cleared before the
  // stored text is looked at.
  shapeList->selected = 0;
  shapeEdit->SetText("");
  if (info.shape[0] != '\0') {
    // The search ignores case and stops at the first match: "oval" finds index 2 and Set later
    // writes it back as "Oval". A text that matches nothing, or matches the first or the
    // kOtherShape entry, goes to the Other row with its wording kept.
    int found = -1;
    for (int i = 0; i < kShapeCount && found < 0; ++i)
      if (strcasecmp(info.shape, kShapes[i]) == 0) found = i;
    if (found > 0 && found != kOtherShape) {
      shapeList->selected = found;
    } else {
      shapeList->selected = kOtherShape;
      shapeEdit->SetText(info.shape);
    }
  }
  const char* footers[4] = {info.footer1, info.footer2, info.footer3, info.footer4};
  for (int i = 0; i < 4; ++i) footerEdits[i]->SetText(footers[i]);
}

void UINotesEditor::ApplyToDesign() {
  GemDesign* design = CurrentDesign;
  if (!design) return;
  DesignInfo& info = design->info;
  // All text edits are refreshed before any of their texts is read below.
  for (UIEditCtrl* e : std::initializer_list<UIEditCtrl*>{titleEdit, authorEdit, dateEdit, shapeEdit})
    e->RefreshText();
  for (UIEditCtrl* e : headerEdits) e->RefreshText();
  for (UIEditCtrl* e : footerEdits) e->RefreshText();

  CopyTextField(info.title, titleEdit->text);
  // Only the alternative chosen in the mode list is stored and the other is emptied. If both
  // stayed, FillFromDesign would see header1 and hide the author and date.
  if (modeList->selected == Header1Mode) {
    CopyTextField(info.header1, headerEdits[0]->text);
    info.author[0] = '\0';
    info.date[0] = '\0';
  } else {
    CopyTextField(info.author, authorEdit->text);
    CopyTextField(info.date, dateEdit->text);
    info.header1[0] = '\0';
  }
  CopyTextField(info.header2, headerEdits[1]->text);
  CopyTextField(info.header3, headerEdits[2]->text);

  // A pasted "nan" or "1e40" would store a range the design file cannot
  // carry: a field that is not finite stores no range.
  const float riMin = riMinEdit->GetValue(), riMax = riMaxEdit->GetValue();
  // Equal ends mean no range and are stored as 0 and 0, so 1.54 to 1.54 leaves nothing behind. The
  // finite tests are needed besides the comparison, because NaN differs from everything.
  if (riMin != riMax && std::isfinite(riMin) && std::isfinite(riMax)) {
    info.ri_min = riMin;
    info.ri_max = riMax;
  } else {
    info.ri_min = info.ri_max = 0.0f;
  }
  const float sizeMin = SizeFieldValue(sizeMinEdit), sizeMax = SizeFieldValue(sizeMaxEdit);
  // The ends are compared before rounding; 6.2 and 7.8 differ and are stored as 6 and 8.
  if (sizeMin != sizeMax) {
    info.size_min = SizeFromField(sizeMin);
    info.size_max = SizeFromField(sizeMax);
  } else {
    info.size_min = info.size_max = 0;
  }

  // Index 0, or one outside the table, clears the stored shape; the range test also guards the
  // table lookup.
  const int shape = shapeList->selected;
  if (shape == kOtherShape) CopyTextField(info.shape, shapeEdit->text);
  else if (shape > 0 && shape < kShapeCount) CopyTextField(info.shape, kShapes[shape]);
  else info.shape[0] = '\0';

  CopyTextField(info.footer1, footerEdits[0]->text);
  CopyTextField(info.footer2, footerEdits[1]->text);
  CopyTextField(info.footer3, footerEdits[2]->text);
  CopyTextField(info.footer4, footerEdits[3]->text);
}

// Writes to the design, not to the fields. The texts reach the editor at the next FillFromDesign,
// and then only if header1 is empty.
void UINotesEditor::SetDefaultAuthorAndDate() {
  GemDesign* design = CurrentDesign;
  if (!design) return;
  CopyTextField(design->info.author, ReadSetting(Settings::kAuthorName));
  const std::time_t now = gClock();
  std::tm local{};
  // The conversion fails for a time whose year does not fit; the date is then left empty while the
  // author set above stays.
  if (localtime_r(&now, &local) == nullptr) {
    design->info.date[0] = '\0';
    return;
  }
  // tm_mon counts from 0 and tm_year from 1900, so 4 and 100 give "May 2000". The clamp keeps the
  // index within the twelve names.
  std::snprintf(design->info.date, sizeof design->info.date, "%s %d", kMonths[std::clamp(local.tm_mon, 0, 11)],
                local.tm_year + 1900);
}

// ---------------------------------------------------------------------------
// Notifications, showing, dragging
// ---------------------------------------------------------------------------

void UINotesEditor::Show() {
  // The menu bar still works while the dialog is open: choosing it again
  // keeps what was typed.
  if (IsShown()) return;
  // The fields are filled before the layout because Layout reads the selected mode and shape to
  // decide which edits are visible.
  FillFromDesign();
  Layout();
  UIDialog::Show();
}

bool UINotesEditor::OnNotify(UIControl* sender, int event) {
  // The author is remembered as soon as the edit ends, independently of Set, so a later Cancel
  // does not take the setting back.
  if (sender == authorEdit && event == UIEvents::Pressed) {
    // The end of an edit (focus gone) remembers a non-empty author for the
    // designs to come.
    if (!authorEdit->focused && authorEdit->text[0] != '\0') WriteSetting(Settings::kAuthorName, authorEdit->text);
  } else if (sender == setButton && event == UIEvents::Pressed) {
    ApplyToDesign();
    SetDocumentModified(true, false);
    Hide();
  } else if (sender == cancelButton && event == UIEvents::Pressed) {
    // Nothing needs undoing: the typed texts live only in the fields until Set, and the next Show
    // fills the fields again from the design.
    Hide();
  }
  return true;
}

bool UINotesEditor::OnKey(KeyCode code) {
  if (code != KeyCodes::Tab) return false;
  FocusNext();
  return true;
}

bool UINotesEditor::InTitleBar(float x, float y) const {
  return x >= titleBar[kLeft] && x <= titleBar[kRight] && y >= titleBar[kTop] && y <= titleBar[kBottom];
}

UIControl* UINotesEditor::HitTest(int pointer, float x, float y) {
  // Children are asked first, so a control lying over the title bar gets the pointer. The bare
  // panel below the title bar reports no hit.
  for (UIControl* child : children)
    if (UIControl* hit = child->HitTest(pointer, x, y)) return hit;
  return InTitleBar(x, y) ? this : nullptr;
}

bool UINotesEditor::OnPointerDown(int, float x, float y) {
  if (InTitleBar(x, y)) {
    dragging = 1;
    lastPointer[0] = x;
    lastPointer[1] = y;
  }
  return true;
}

bool UINotesEditor::OnPointerMove(int, float x, float y) {
  if (dragging) {
    // Moves by the distance since the last event, which keeps the grabbed point under the pointer:
    // from x 410 to 425 the centre moves by 15. The edges follow at the next Layout.
    position[0] += x - lastPointer[0];
    position[1] += y - lastPointer[1];
    lastPointer[0] = x;
    lastPointer[1] = y;
  }
  return true;
}

bool UINotesEditor::OnPointerUp(int, float, float) {
  // With the drag over, the next Layout clamps the position again and brings a dialog dragged past
  // the edge back onto the screen.
  dragging = 0;
  return true;
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

float UINotesEditor::RowTop(int row) const {
  // Rows 3 to 5 are taller than the others, so row 4 starts three H / 14.5 steps and one H / 9
  // step below row 0. The ten rows together take about 0.82 of H, and the rest is left for the
  // margin and the buttons.
  const float H = frame[kBottom] - titleBar[kBottom];
  float y = titleBar[kBottom] + 4.0f * UIMetrics[MetricMargin];
  for (int r = 0; r < row; ++r) y += (r >= 3 && r <= 5) ? H / 9.0f : H / 14.5f;
  return y;
}

void UINotesEditor::Layout() {
  const float m = UIMetrics[MetricMargin], u = UIMetrics[MetricUnit], m12 = UIMetrics[MetricSmallButton];
  // The width follows the small text's letters; without the UI font a
  // letter is taken as 0.65 of the size.
  const float letter = UIFont ? UIFont->GetTextWidth("A", UIMetrics[MetricSmallestText]) : 0.65f * UIMetrics[MetricSmallestText];
  // A letter 7 wide gives 756; one 8 wide would give 864 and is held to 800.
  const float w = std::min(800.0f, 108.0f * letter);
  const float h = std::min(18.0f * u, VirtualScreenHeight);
  if (!dragging) {
    // Keeps the whole dialog on the screen: with w = 600 the centre stays between 300 and 500. The
    // inner max keeps the upper limit from falling below the lower one, which std::clamp requires.
    // During a drag the clamp is skipped, so the position follows the pointer freely.
    position[0] = std::clamp(position[0], 0.5f * w, std::max(0.5f * w, 800.0f - 0.5f * w));
    position[1] = std::clamp(position[1], 0.5f * h, std::max(0.5f * h, VirtualScreenHeight - 0.5f * h));
  }
  frame[kLeft] = position[0] - 0.5f * w;
  frame[kTop] = position[1] - 0.5f * h;
  frame[kRight] = position[0] + 0.5f * w;
  frame[kBottom] = position[1] + 0.5f * h;
  frame[kCentreX] = position[0];
  frame[kCentreY] = position[1];
  SetBounds(frame[kLeft], frame[kTop], frame[kRight], frame[kBottom]);
  const float l = frame[kLeft], r = frame[kRight], W = w;

  titleBar[kLeft] = l;
  titleBar[kTop] = frame[kTop];
  titleBar[kRight] = r;
  // RowTop measures from this edge and from the frame's bottom, so both must be set before the
  // first control is placed.
  titleBar[kBottom] = frame[kTop] + 3.0f * m + UIMetrics[MetricDialogText];
  titleBar[kCentreX] = position[0];
  titleBar[kCentreY] = 0.5f * (titleBar[kTop] + titleBar[kBottom]);

  // x1 works out to r - 3 * m, the same right edge that dateEdit gets.
  const float x0 = l + 0.16f * W + m, x1 = x0 + 0.84f * W - 4.0f * m;
  auto place = [u](UIControl* c, float a, float b, float rowTop) { c->SetBounds(a, rowTop, b, rowTop + u); };
  const bool header1 = modeList->selected == Header1Mode;
  place(titleEdit, x0, x1, RowTop(0));
  // Draw passes the same left, top and width to DrawRow; change both together or the drawn row and
  // its box drift apart. The same holds for shapeList.
  modeList->PlaceBox(l + m, RowTop(1) - u, 0.16f * W);
  // The header edit shares row 1 with the author and date edits, so exactly one of the two
  // alternatives is visible.
  headerEdits[0]->visible = header1 ? 1 : 0;
  authorEdit->visible = dateEdit->visible = header1 ? 0 : 1;
  place(headerEdits[0], x0, x1, RowTop(1));
  place(authorEdit, l + 0.33f * W, l + 0.6f * W, RowTop(1));
  place(dateEdit, l + 0.7f * W, r - 3.0f * m, RowTop(1));
  place(headerEdits[1], x0, x1, RowTop(2));
  place(headerEdits[2], x0, x1, RowTop(3));
  place(riMinEdit, x0, x0 + 0.08f * W, RowTop(4));
  place(riMaxEdit, x0 + 0.12f * W, x0 + 0.2f * W, RowTop(4));
  place(sizeMinEdit, l + 0.63f * W, l + 0.69f * W, RowTop(4));
  place(sizeMaxEdit, l + 0.73f * W, l + 0.79f * W, RowTop(4));
  shapeList->PlaceBox(x0, RowTop(5) - u, 0.16f * W);
  shapeEdit->visible = shapeList->selected == kOtherShape ? 1 : 0;
  place(shapeEdit, l + 0.325f * W, x0 + 0.4f * W, RowTop(5));
  for (int i = 0; i < 4; ++i) place(footerEdits[i], x0, x1, RowTop(6 + i));

  const float by = frame[kBottom] - 2.0f * m - 0.5f * m12;
  // The buttons are 3 * m12 wide and placed 3.5 * m12 apart, which leaves half of m12 between
  // them.
  setButton->SetPosition(r - (3.0f * m + 5.0f * m12), by, 3.0f * m12, m12);
  cancelButton->SetPosition(r - (3.0f * m + 1.5f * m12), by, 3.0f * m12, m12);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void UINotesEditor::Draw() {
  // Laying out on every draw makes a drag, a new mode or shape choice and changed metrics show at
  // once, and sets the visible flags before the children are drawn.
  Layout();
  const float m = UIMetrics[MetricMargin], u = UIMetrics[MetricUnit];
  const float m15 = UIMetrics[MetricDialogText], m16 = UIMetrics[MetricLabelText], m17 = UIMetrics[MetricSmallText];
  const float l = frame[kLeft], t = frame[kTop], r = frame[kRight], b = frame[kBottom];
  const float W = r - l;
  const float x0 = l + 0.16f * W + m;

  BindControlsAtlas();
  DrawUnderlyingView();
  BindControlsAtlas();  // the view beneath may have left another texture bound
  // Painted from back to front: the dimming covers the view beneath, then the panel and its title
  // bar go on top of it.
  DrawPlainFill(0.0f, 0.0f, 800.0f, VirtualScreenHeight, ThemeColours[ColourScreenDim]);
  DrawPlainFill(l, t, r, b, ThemeColours[ColourDialogPanel]);
  DrawPlainFill(titleBar[kLeft], titleBar[kTop], titleBar[kRight], titleBar[kBottom], ThemeColours[ColourDialogTitleBar]);
  DrawRectOutlineV({l, t, r, b}, ThemeColours[ColourOutline]);

  if (UIFont) {
    const bool header1 = modeList->selected == Header1Mode;
    // The font is shared, so its multi-line flag is saved here and put back after the labels.
    const uint8_t multiLine = UIFont->multiLine;
    UIFont->multiLine = 0;
    UIFont->SetColour(ThemeColours[ColourLabelText]);
    // Each label with the room up to its field. Where the dialog is held to
    // a small window some are wider than their room, and all labels are
    // drawn smaller by one factor.
    struct Label {
      const char* text;
      float x, room;
      int row;
    };
    const float x = l + 2.0f * m, column = x0 - m - x;  // the column of labels at the left
    // In author mode row 1 holds no header, so the labels count one lower than the stored fields:
    // the edit kept as header2 is then called "Header 1".
    std::vector<Label> labels = {{"Title", x, column, 0},
                                 {header1 ? "Header 2" : "Header 1", x, column, 2},
                                 {header1 ? "Header 3" : "Header 2", x, column, 3},
                                 {"R.I. range", x, column, 4},
                                 {"-", x0 + 0.095f * W, riMaxEdit->left - (x0 + 0.095f * W), 4},
                                 {"Size range", l + 0.5f * W, sizeMinEdit->left - m - (l + 0.5f * W), 4},
                                 {"-", l + 0.705f * W, sizeMaxEdit->left - (l + 0.705f * W), 4},
                                 {"mm", l + 0.8f * W, r - m - (l + 0.8f * W), 4},
                                 {"Shape", x, column, 5}};
    if (!header1) {
      labels.push_back({"Author", l + 0.25f * W, authorEdit->left - m - (l + 0.25f * W), 1});
      labels.push_back({"Date", l + 0.64f * W, dateEdit->left - m - (l + 0.64f * W), 1});
    }
    for (int i = 0; i < 4; ++i) labels.push_back({kFooterLabels[i], x, column, 6 + i});
    // Starting from the normal label size and taking the smallest fit means labels can shrink but
    // never grow beyond it.
    float size = m16;
    for (const Label& item : labels) size = std::min(size, UIFont->FittedSize(item.text, m16, item.room));
    for (const Label& item : labels) UIFont->DrawText(item.text, 0, item.x, RowTop(item.row) + 2.0f, size);
    UIFont->multiLine = multiLine;
  }

  // The two choice rows draw themselves; the edits and buttons are children.
  modeList->DrawRow(l + m, RowTop(1) - u, 0.16f * W);
  shapeList->DrawRow(x0, RowTop(5) - u, 0.16f * W);
  for (UIEditCtrl* e : std::initializer_list<UIEditCtrl*>{titleEdit, authorEdit, dateEdit, shapeEdit}) e->textSize = m17;
  for (UIEditCtrl* e : headerEdits) e->textSize = m17;
  for (UIEditCtrl* e : footerEdits) e->textSize = m17;
  for (UINumericEdit* e : {riMinEdit, riMaxEdit, sizeMinEdit, sizeMaxEdit}) e->textSize = m17;
  for (UIImageSelector* button : {setButton, cancelButton}) {
    button->SetColour(ThemeColours[ColourButton]);
    for (int i = 0; i < 4; ++i) button->captionColour[i] = ThemeColours[ColourButtonText][i];
    button->captionSize = m17;
  }
  BindControlsAtlas();
  UIDialog::Draw();

  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourDialogText]);
    UIFont->DrawText("Info / Comments", 0, l + 2.0f * m, titleBar[kCentreY] - 0.5f * m15, m15);
    // Leaves the shared font opaque black rather than in the dialog's text colour.
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }
}
