// The preferences dialog: construction, the settings it loads and writes,
// its notifications, dragging, layout and drawing.

#include "app/PreferencesDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/MainView.h"
#include "app/Settings.h"
#include "base/PlatformBridge.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIHueSlider.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/AsciiText.h"
#include "model/TextField.h"

namespace {

// Keeps the dialog's controls, the application-wide globals and the stored settings in step. The
// constructor builds the controls and applies the stored theme, Show reloads most control values,
// OnNotify applies changes while the dialog is open, and Hide writes the settings back. Each Draw
// recomputes the geometry in a fixed order: Layout turns the centre position into the frame,
// PlaceControls derives the title bar and hit areas from it, and the rows are then drawn.
// RowCentre reads both the frame and the title bar, so it gives stale rows if called before either
// is set.
constexpr float kDefaultHue = Settings::kThemeHue.defaultValue;
constexpr int kDefaultPrecision = Settings::kAnglePrecision.defaultValue;
constexpr const char* kDefaultFolderText = "<BRL default>";
// Five rows take their label from the table in Draw; the sixth, the folder row, draws its own,
// which is why that table holds kRows - 1 entries.
constexpr int kRows = 6;

// Indexes both frame and titleBar, which hold six floats in this order.
enum Frame { kLeft = 0, kTop, kRight, kBottom, kCentreX, kCentreY };

UIImageSelector* MakeButton(UIControl* parent, const char* caption) {
  auto* b = new UIImageSelector(parent, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  b->SetCaption(caption);
  return b;
}

void SetCaptionColour(UIImageSelector* b, const float colour[4]) {
  for (int i = 0; i < 4; ++i) b->captionColour[i] = colour[i];
}

}  // namespace

// ---------------------------------------------------------------------------
// Value rules
// ---------------------------------------------------------------------------

float ClampUIScale(float scale) {
  // The settings reader turns a value that is not a number into 0: no scale.
  if (std::isnan(scale) || scale <= 0.0f) return Settings::kUIScale.defaultValue;
  // So 0.3 gives 0.5 and 2.0 gives 1.5, while 0 has already left as the default instead of being
  // raised to 0.5.
  return std::clamp(scale, 0.5f, 1.5f);
}

float ClampThemeHue(float hue) {
  // NaN has to be caught first: its comparisons are all false, so std::clamp would hand it back
  // unchanged.
  if (std::isnan(hue)) return kDefaultHue;
  return std::clamp(hue, 0.0f, 360.0f);
}

int ClampAnglePrecision(int precision) { return std::clamp(precision, 1, 3); }

// Keeps the end of the text, the telling part of a path. With a usable buffer the result is always
// terminated, and null text gives an empty string. If "abcdef" has room only for "...ef", the loop
// tries "...bcdef", "...cdef" and "...def" before it stops at start 4.
void FitTextFromLeft(const char* text, float maxWidth, float size, char* out, int capacity) {
  if (!out || capacity <= 0) return;
  out[0] = '\0';
  if (!text) return;
  const size_t length = std::strlen(text);
  // snprintf bounds and terminates the result, so text longer than the buffer is cut at its end.
  // The text must not overlap out.
  auto copy = [&](const char* prefix, const char* tail) {
    std::snprintf(out, static_cast<size_t>(capacity), "%s%s", prefix, tail);
  };
  if (!UIFont || UIFont->GetTextWidth(text, size) <= maxWidth) {
    copy("", text);
    return;
  }
  // The shortest cut from the left that fits after the "...".
  for (size_t start = 1; start < length; ++start) {
    copy("...", text + start);
    if (UIFont->GetTextWidth(out, size) <= maxWidth) return;
  }
  // Reached when not even the last character fits after the dots; the bare "..." is written even
  // if it is wider than maxWidth.
  copy("...", "");
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

UIPreferencesDialog::UIPreferencesDialog(UIControl* parentControl) : UIDialog(parentControl) {
  // Centre of the 800-unit-wide virtual screen; the height is read at run time, so it replaces the
  // header's fixed 240.
  position[0] = 400.0f;
  position[1] = VirtualScreenHeight * 0.5f;

  // Item order and names both matter. RestoreDefaults and ApplyThemeFromControls rely on the
  // indices (0 is Modern or Light, 1 is Classic or Dark), and Hide stores the item names as the
  // setting values.
  printLayoutList = new UIPropertyList(this, nullptr);
  printLayoutList->AddItem("Modern");
  printLayoutList->AddItem("Classic");
  themeList = new UIPropertyList(this, nullptr);
  themeList->AddItem("Light");
  themeList->AddItem("Dark");
  hueSlider = new UIHueSlider(this);
  static const char* const kPrecisionLabels[kPrecisionButtons] = {"1", "2", "3"};
  for (int k = 0; k < kPrecisionButtons; ++k) precisionButtons[k] = MakeButton(this, kPrecisionLabels[k]);
  restoreButton = MakeButton(this, "Restore defaults");
  touchCheckbox = new UIPropertyCheckbox(this, nullptr, "");
  // The row's label says what the box does; the box itself carries no text.
  systemOpenCheckbox = new UIPropertyCheckbox(this, nullptr, "");
  scaleSlider = new UIPropertySlider(this, "UI scale");
  // The same range as ClampUIScale, so the slider cannot offer a scale that would be clamped
  // afterwards.
  scaleSlider->min = 0.5f;
  scaleSlider->max = 1.5f;
  folderButton = MakeButton(this, "...");

  // The element type is spelled out because the pointers have different classes, and a plain
  // braced list would not deduce a common one.
  for (UIControl* c : std::initializer_list<UIControl*>{printLayoutList, themeList, hueSlider})
    AddChild(c);
  for (UIImageSelector* b : precisionButtons) AddChild(b);
  for (UIControl* c : std::initializer_list<UIControl*>{restoreButton, touchCheckbox, systemOpenCheckbox,
                                                          scaleSlider, folderButton})
    AddChild(c);

  // The theme is applied here first, before any frame is drawn.
  const bool light = EqualsIgnoringCase(ReadSetting(Settings::kTheme), "Light");
  const float hue = ClampThemeHue(ReadSetting(Settings::kThemeHue));
  UIResources::ApplyTheme(light, hue);
  // Show does not reload the theme choice, so this is where the list first comes to match the
  // stored theme. Without it, Hide would write back whatever the list happened to select.
  themeList->selected = light ? 0 : 1;
  hueSlider->hue = hue;

  // Has to be read before the next two lines, which derive the touch mode and the virtual keyboard
  // fallback from it.
  ForceTouchscreen = ReadSetting(Settings::kForceTouchscreen, ForceTouchscreen);
  TouchScreenMode = ForceTouchscreen ? 1 : 0;
  UseVirtualKeyboards = ReadSetting(Settings::kUseVirtualKeyboards, ForceTouchscreen);
  UseSystemOpenDialog = ReadSetting(Settings::kUseSystemOpenDialog);
  systemOpenCheckbox->checked = UseSystemOpenDialog ? 1 : 0;
}

// Deletes the controls the constructor made. closeButton is inherited and not created here, so it
// is not deleted here either.
UIPreferencesDialog::~UIPreferencesDialog() {
  delete printLayoutList;
  delete themeList;
  delete hueSlider;
  for (UIImageSelector*& b : precisionButtons) delete b;
  delete restoreButton;
  delete touchCheckbox;
  delete systemOpenCheckbox;
  delete scaleSlider;
  delete folderButton;
}

// ---------------------------------------------------------------------------
// Showing, hiding, defaults
// ---------------------------------------------------------------------------

void UIPreferencesDialog::Show() {
  // Edit > Preferences... again while open: the values being edited stay.
  if (shown) return;
  const char* layout = ReadSetting(Settings::kPrintLayout, "");
  // Modern stays selected when the stored layout is missing or matches no item; the match ignores
  // case.
  printLayoutList->selected = 0;
  for (int i = 0; i < printLayoutList->ItemCount(); ++i) {
    if (layout[0] != '\0' && EqualsIgnoringCase(layout, printLayoutList->items[i].name)) printLayoutList->selected = i;
  }
  hueSlider->hue = ClampThemeHue(ReadSetting(Settings::kThemeHue));
  precision = ClampAnglePrecision(ReadSetting(Settings::kAnglePrecision));
  // Loading the value must not count as a user change: a notification would run the scaleSlider
  // branch of OnNotify and lay out MainView again.
  scaleSlider->notify = 0;
  scaleSlider->SetValue(UIScale);
  scaleSlider->notify = 1;
  hasHomeFolder = HasSetting(Settings::kHomeFolder);
  CopyTextField(homeFolder, hasHomeFolder ? ReadSetting(Settings::kHomeFolder) : "");

  // Must precede PlaceControls, which works from the frame computed here.
  Layout(true);
  PlaceControls();  // hit areas in place before the first frame
  UIDialog::Show();
}

// The home folder is not written here because OnNotify and RestoreDefaults store or remove it at
// once. A list without a selection falls back to the setting's default.
void UIPreferencesDialog::Hide() {
  const UIPropertyListItem* layout = printLayoutList->SelectedItem();
  const UIPropertyListItem* theme = themeList->SelectedItem();
  WriteSetting(Settings::kPrintLayout, layout ? layout->name : Settings::kPrintLayout.defaultValue);
  WriteSetting(Settings::kTheme, theme ? theme->name : Settings::kTheme.defaultValue);
  WriteSetting(Settings::kThemeHue, hueSlider->hue);
  WriteSetting(Settings::kAnglePrecision, precision);
  WriteSetting(Settings::kUseVirtualKeyboards, UseVirtualKeyboards);
  WriteSetting(Settings::kUseSystemOpenDialog, UseSystemOpenDialog);
  WriteSetting(Settings::kUIScale, scaleSlider->GetValue());
  // Comes last, so that a parent told of the closing finds the new settings already written.
  UIDialog::Hide();
}

// Assigns the controls directly and so applies the effects itself. ApplyTheme must run before
// SetRenderBackground, which reads the new theme colours. Apart from the home folder, the restored
// values reach the settings when Hide runs.
void UIPreferencesDialog::RestoreDefaults() {
  printLayoutList->selected = 0;  // "Modern"
  themeList->selected = 1;        // "Dark"
  hueSlider->hue = kDefaultHue;
  UIResources::ApplyTheme(false, kDefaultHue);
  SetRenderBackground();
  SetPrecision(kDefaultPrecision);
  RemoveSetting(Settings::kHomeFolder);
  hasHomeFolder = false;
  homeFolder[0] = '\0';
}

// The result points into the dialog's own buffer when a folder is set, so its text changes with
// the next choice or reset.
const char* UIPreferencesDialog::HomeFolderText() const {
  return hasHomeFolder ? homeFolder : kDefaultFolderText;
}

void UIPreferencesDialog::ApplyThemeFromControls() {
  UIResources::ApplyTheme(themeList->selected == 0, hueSlider->hue);
}

// Passes the clamped value to the two views that show angles. Without a MainViewInstance only the
// dialog's copy changes.
void UIPreferencesDialog::SetPrecision(int k) {
  precision = ClampAnglePrecision(k);
  if (MainViewInstance) {
    MainViewInstance->instructions.SetAnglePrecision(precision);
    MainViewInstance->mastView.SetAnglePrecision(precision);
  }
}

void UIPreferencesDialog::SetRenderBackground() {
  if (MainViewInstance) MainViewInstance->renderView.SetBackgroundColor(ThemeColours[ColourPanelBackground]);
}

// ---------------------------------------------------------------------------
// Notifications and dragging
// ---------------------------------------------------------------------------

bool UIPreferencesDialog::OnNotify(UIControl* sender, int event) {
  // Every control reports a press or a change with event 0; the choice
  // lists' pop-ups also pass on their own closing (event 2), which changes
  // nothing here.
  if (event != UIEvents::Pressed || sender == nullptr) return true;
  if (sender == closeButton) {
    Hide();
  } else if (sender == themeList) {
    ApplyThemeFromControls();
    SetRenderBackground();
  } else if (sender == hueSlider) {
    ApplyThemeFromControls();
  } else if (sender == restoreButton) {
    RestoreDefaults();
  } else if (sender == systemOpenCheckbox) {
    UseSystemOpenDialog = systemOpenCheckbox->checked != 0;
  } else if (sender == scaleSlider) {
    // The order counts: the metrics are updated after the scale changes and before MainView lays
    // itself out, since layouts take their sizes from UIMetrics.
    UIScale = ClampUIScale(scaleSlider->GetValue());
    UIMetrics.Update();
    if (MainViewInstance) MainViewInstance->Layout();
  } else if (sender == folderButton) {
    // The chooser fills a separate buffer, so a cancelled or failed choice leaves homeFolder
    // untouched.
    if (ChooseFolder("Select designs home directory......", chosenFolder, sizeof chosenFolder) == 1) {
      WriteSetting(Settings::kHomeFolder, chosenFolder);
      CopyTextField(homeFolder, chosenFolder);
      hasHomeFolder = true;
    }
  } else {
    // Button k stands for k + 1 decimals. Senders without a branch, such as printLayoutList, also
    // come here and match nothing; the layout choice is read in Hide.
    for (int k = 0; k < kPrecisionButtons; ++k) {
      if (sender == precisionButtons[k]) SetPrecision(k + 1);
    }
  }
  return true;
}

bool UIPreferencesDialog::InTitleBar(float x, float y) const {
  return x >= titleBar[kLeft] && x <= titleBar[kRight] && y >= titleBar[kTop] && y <= titleBar[kBottom];
}

// Children are asked first, so pressing the close button inside the title bar does not start a
// drag. The rest of the dialog's body gives null.
UIControl* UIPreferencesDialog::HitTest(int id, float x, float y) {
  for (size_t i = 0; i < children.size(); ++i) {
    if (UIControl* hit = children[i]->HitTest(id, x, y)) return hit;
  }
  return InTitleBar(x, y) ? this : nullptr;
}

bool UIPreferencesDialog::OnPointerDown(int, float x, float y) {
  if (InTitleBar(x, y)) {
    dragging = true;
    lastPointer[0] = x;
    lastPointer[1] = y;
  }
  return true;
}

bool UIPreferencesDialog::OnPointerMove(int, float x, float y) {
  if (dragging) {
    // Moves by the step since the last event, so the grabbed point stays under the pointer: from x
    // 100 to 112 the centre shifts by 12.
    position[0] += x - lastPointer[0];
    position[1] += y - lastPointer[1];
    lastPointer[0] = x;
    lastPointer[1] = y;
  }
  return true;
}

bool UIPreferencesDialog::OnPointerUp(int, float, float) {
  // The next Draw then calls Layout(true), which pulls a dialog dragged past the edge back onto
  // the screen.
  dragging = false;
  return true;
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void UIPreferencesDialog::Layout(bool keepOnScreen) {
  const float u = UIMetrics[MetricUnit];
  const float H = VirtualScreenHeight;
  touchCheckbox->visible = ForceTouchscreen ? 1 : 0;
  systemOpenCheckbox->visible = 1;
  scaleSlider->visible = 0;

  // With a unit of 20 and a screen height of 480 the dialog is 440 by 280, so its centre is kept
  // within x 220..580 and y 140..340.
  const float h = std::min(14.0f * u, H);
  const float w = std::min(22.0f * u, 800.0f);
  if (keepOnScreen) {
    position[0] = std::clamp(position[0], 0.5f * w, 800.0f - 0.5f * w);
    // The max keeps the upper bound from falling below the lower one, which std::clamp does not
    // allow, when the dialog fills the screen height.
    position[1] = std::clamp(position[1], 0.5f * h, std::max(0.5f * h, H - 0.5f * h));
  }
  const float x = position[0], y = position[1];
  frame[kLeft] = x - 0.5f * w;
  frame[kTop] = y - 0.5f * h;
  frame[kRight] = x + 0.5f * w;
  frame[kBottom] = y + 0.5f * h;
  frame[kCentreX] = x;
  frame[kCentreY] = y;
  SetBounds(frame[kLeft], frame[kTop], frame[kRight], frame[kBottom]);
}

// Spreads the rows between the title bar and the space kept for the bottom button. With a unit of
// 20, smallest text 10, title bar bottom 140 and frame bottom 380, the step is (380 - 140 - 10 -
// 50) / 6 = 30, giving centres from 170 for row 0 to 320 for row 5.
float UIPreferencesDialog::RowCentre(int row) const {
  const float u = UIMetrics[MetricUnit];
  const float step = (frame[kBottom] - titleBar[kBottom] - UIMetrics[MetricSmallestText] - 2.5f * u) / kRows;
  return titleBar[kBottom] + u + step * static_cast<float>(row) + 0.5f * u;
}

float UIPreferencesDialog::SplitX() const {
  return frame[kLeft] + 0.45f * (frame[kRight] - frame[kLeft]);
}

void UIPreferencesDialog::PlaceControls() {
  const float m = UIMetrics[MetricMargin], u = UIMetrics[MetricUnit], m11 = UIMetrics[MetricButton],
              m12 = UIMetrics[MetricSmallButton];
  const float l = frame[kLeft], t = frame[kTop], r = frame[kRight], b = frame[kBottom];
  const float w = r - l;

  titleBar[kLeft] = l;
  titleBar[kTop] = t;
  titleBar[kRight] = r;
  // Has to be set before the first RowCentre call below, which measures from this edge.
  titleBar[kBottom] = t + 3.0f * m + UIMetrics[MetricDialogText];
  titleBar[kCentreX] = 0.5f * (l + r);
  titleBar[kCentreY] = 0.5f * (titleBar[kTop] + titleBar[kBottom]);

  closeButton->SetPosition(r - 0.5f * m11 - m, t + 0.5f * m11 + m, m11, m11);
  restoreButton->SetPosition(frame[kCentreX], b - 0.5f * m11 - m, 3.0f * m11, m11);

  // Each row's control sits right of the split line, centred on the row.
  const float x = SplitX() + m;
  // Starting one margin right of the split at 45% of the width, this ends the controls three
  // margins short of the frame's right edge.
  const float cw = 0.55f * w - 4.0f * m;
  // Draw repeats these row positions and widths in its DrawRow calls. Change both together, or
  // clicks no longer land on what is shown.
  printLayoutList->PlaceBox(x, RowCentre(0) - 1.5f * u, cw);
  themeList->PlaceBox(x, RowCentre(1) - 1.5f * u, cw);
  hueSlider->PlaceRow(x, RowCentre(2) - 0.5f * u, cw);
  for (int k = 0; k < kPrecisionButtons; ++k) {
    // SetPosition takes a centre. With the split at 378, margin 5 and unit 20, the buttons centre
    // on 395.5, 420.5 and 445.5, with gaps of 5.
    const float cx = SplitX() + m + (u + m) * (static_cast<float>(k) + 0.5f);
    precisionButtons[k]->SetPosition(cx, RowCentre(3), u, u);
  }
  systemOpenCheckbox->PlaceRow(x, RowCentre(4) - 0.9f * u, cw);
  // The touch box has no place among the rows.
  touchCheckbox->SetBounds(0.0f, 0.0f, 0.0f, 0.0f);

  const float fieldRight = r - m - 2.0f * m12;
  folderButton->SetPosition(fieldRight + m12, RowCentre(5), m12, u);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void UIPreferencesDialog::Draw() {
  // While dragging, the frame may follow the pointer off the screen; otherwise it is kept inside.
  Layout(!dragging);
  PlaceControls();
  const float m = UIMetrics[MetricMargin], u = UIMetrics[MetricUnit];
  const float m15 = UIMetrics[MetricDialogText], m16 = UIMetrics[MetricLabelText], m17 = UIMetrics[MetricSmallText];
  const float l = frame[kLeft], t = frame[kTop], r = frame[kRight], b = frame[kBottom];
  const float w = r - l;

  BindControlsAtlas();
  DrawUnderlyingView();
  BindControlsAtlas();  // the view beneath may have left another texture bound
  // While the accent is dragged only the dialog is dimmed, so the rest of the
  // interface shows the new colour live.
  if (hueSlider->dragging) DrawPlainFill(l - 2.0f, t - 2.0f, r + 2.0f, b + 2.0f, ThemeColours[ColourScreenDim]);
  else DrawPlainFill(0.0f, 0.0f, 800.0f, VirtualScreenHeight, ThemeColours[ColourScreenDim]);
  DrawPlainFill(l, t, r, b, ThemeColours[ColourDialogPanel]);
  DrawPlainFill(titleBar[kLeft], titleBar[kTop], titleBar[kRight], titleBar[kBottom],
                ThemeColours[ColourDialogTitleBar]);
  DrawRectOutlineV({l, t, r, b}, ThemeColours[ColourOutline]);

  // Labels, right-aligned before the split line.
  static const char* const kLabels[kRows - 1] = {"Print layout", "UI theme", "UI accent tint",
                                                 "Angle display precision", "Use system Open dialog"};
  const float split = SplitX();
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourBodyText]);
    for (int row = 0; row < kRows - 1; ++row)
      UIFont->DrawText(kLabels[row], 2, split - 2.0f * m, RowCentre(row) - 0.5f * m16, m16);
  }

  // Rows 1 to 3 and 5: the property rows draw themselves.
  const float x = split + m;
  const float cw = 0.55f * w - 4.0f * m;
  printLayoutList->DrawRow(x, RowCentre(0) - 1.5f * u, cw);
  themeList->DrawRow(x, RowCentre(1) - 1.5f * u, cw);
  hueSlider->DrawRow(x, RowCentre(2) - 0.5f * u, cw);
  systemOpenCheckbox->DrawRow(x, RowCentre(4) - 0.9f * u, cw);

  // Row 4: the precision buttons (drawn with the children) and "decimals".
  for (int k = 0; k < kPrecisionButtons; ++k) {
    UIImageSelector* button = precisionButtons[k];
    const bool selected = precision == k + 1;
    // Colours are set anew each frame, before UIDialog::Draw paints the buttons, so a theme change
    // shows at once.
    button->SetColour(ThemeColours[selected ? ColourAccent75 : ColourButtonIdle]);
    SetCaptionColour(button, ThemeColours[selected ? ColourButtonTextOn : ColourButtonTextDim]);
    button->captionSize = m16;
  }
  for (UIImageSelector* button : {restoreButton, folderButton}) {
    button->SetColour(ThemeColours[ColourMessageButton]);
    SetCaptionColour(button, ThemeColours[ColourMessageButtonText]);
    button->captionSize = m17;  // "Restore defaults" fits the button's width
  }
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourBodyText]);
    // Starts just past the third precision button, using the same u + m pitch as PlaceControls.
    UIFont->DrawText("decimals", 0, split + 2.0f * m + 3.0f * (u + m), RowCentre(3) - 0.5f * m16, m16);
  }

  // Row 6: the Designs folder field.
  const float fieldLeft = l + 7.0f * m16;
  // The same edge as in PlaceControls, which puts the "..." button to its right.
  const float fieldRight = r - m - 2.0f * UIMetrics[MetricSmallButton];
  const float cy = RowCentre(5);
  BindControlsAtlas();
  DrawPlainFill(fieldLeft, cy - 0.5f * u, fieldRight, cy + 0.5f * u, ThemeColours[ColourFieldBackground]);
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourBodyText]);
    UIFont->DrawText("Designs folder", 0, l + 2.0f * m, cy - 0.5f * m16, m16);
    char fitted[kPathCapacity + 4];
    // The two margins taken off are the insets at either end, and the size is the one DrawText
    // uses below, so the measured width matches the drawn one.
    FitTextFromLeft(HomeFolderText(), fieldRight - fieldLeft - 2.0f * m, m17, fitted, sizeof fitted);
    UIFont->SetColour(ThemeColours[ColourFieldText]);
    // A '|' in a folder name is part of the name, not a line break.
    const uint8_t multiLine = UIFont->multiLine;
    // The font is shared, so the flag is put back after this one string.
    UIFont->multiLine = 0;
    UIFont->DrawText(fitted, 0, fieldLeft + m, cy - 0.5f * m17, m17);
    UIFont->multiLine = multiLine;
  }

  // Draws the buttons over the panel fills, so it must follow them and the colour settings above.
  UIDialog::Draw();
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourDialogText]);
    UIFont->DrawText("Preferences", 0, l + 2.0f * m, titleBar[kCentreY] - 0.5f * m15, m15);
    // Leaves the shared font opaque black instead of in the dialog's text colour.
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }
}
