/*
 * Lists one folder as a scrolling column and lets the user walk through folders and pick a file.
 * Moving to another folder goes through GoTo, which replaces currentFolder and has ScanFolder
 * rebuild entries. selection is an index into entries, so it must be dropped whenever the list is
 * rebuilt. A tap selects a row and enters it when it is a folder, while the Load button closes the
 * dialog with chosen set. Draw lays everything out again each frame before it steps the scroll and
 * paints the rows.
 */
#include "browsers/FileBrowserDialog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/PreferencesDialog.h"  // FitTextFromLeft
#include "browsers/FileOperationsDialog.h"
#include "browsers/FolderListing.h"
#include "browsers/strnatcmp.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMessageDialog.h"
#include "framework/ui/UITextEditing.h"

namespace {

// The chooser's own fixed look, in virtual units and plain colours.
constexpr float kListLeft = 14, kListRight = 786;
constexpr float kListTopWithHeader = 90, kListTopPlain = 50, kListBottomGap = 70;
constexpr float kNameX = 45, kNameDrop = 10, kNameSize = 28, kHeaderTextSize = 25.2f;
constexpr float kLocationX = 285, kLocationWidth = 478;
constexpr float kScreenGrey = 64.0f / 255.0f, kListGrey = 0.125f;
constexpr float kRowYellow[3] = {0.95f, 0.9f, 0.0f};
constexpr float kLoadWidth = 180, kLoadHeight = 48, kLoadCaptionSize = 18;

}  // namespace

UIFileBrowserDialog::UIFileBrowserDialog(UIControl* parentControl, const char* start, const char* filter,
                                         bool withHeader)
    : UIFolderBrowserDialog(parentControl, filter), header(withHeader ? 1 : 0) {
  StartFolderPath(start, homeFolder);
  CopyCut(currentFolder, sizeof currentFolder, homeFolder);
  // Without the header both areas stay null, so code that uses them tests header or the pointer
  // first.
  if (header) {
    // The areas span y 50 to 90, the same strip Draw paints: list top 90 less one row height of
    // 40. Changing one means changing the other.
    parentRect = new UIClickRect(this, 14, 50, 154, 90);
    homeRect = new UIClickRect(this, 154, 50, 290, 90);
    AddChild(parentRect);
    AddChild(homeRect);
  }
  loadButton = new UIImageSelector(this, 0, 0, kLoadWidth, kLoadHeight, -1, -1);
  loadButton->SetCaption("Load");
  AddChild(loadButton);
  spareSelector = new UIImageSelector(this, 0, 0, 0, 0, -1, -1);
  spareSelector->visible = 0;
  fileOperations = new UIFileOperationsDialog(this);
  message = new UIMessageDialog(this, UIMessageDialog::TypeOk);
  // Listing stops at the same limit, so filling the list does not need to move the entries.
  entries.reserve(kMaxEntries);
  Layout();
}

UIFileBrowserDialog::~UIFileBrowserDialog() {
  delete message;
  delete fileOperations;
  delete spareSelector;
  delete loadButton;
  delete homeRect;
  delete parentRect;
}

// ---------------------------------------------------------------------------
// Listing
// ---------------------------------------------------------------------------
void UIFileBrowserDialog::Show() {
  // The folder is read again on each opening, so changes made on disk meanwhile show up.
  ScanFolder();
  fileOperations->clipboard[0] = '\0';
  UIDialog::Show();
}

void UIFileBrowserDialog::ScanFolder() {
  // The old selection would point at some other entry, or past the end, once the list is refilled.
  ClearSelection();
  hasParent = 0;
  entries.clear();
  if (!ListFolder(entries, kMaxEntries)) {
    // A folder that cannot be listed still offers the way up.
    FileBrowserEntry& up = entries.emplace_back();
    // Marked as a folder so that a tap on it reaches Enter, which turns this name into a step up.
    up.folder = 1;
    CopyCut(up.name, sizeof up.name, "..");
  }
  CountLeadingFolders();
}

const char* UIFileBrowserDialog::SelectNextFile() { return SelectNextEntry(); }

const char* UIFileBrowserDialog::SelectPreviousFile() { return SelectPreviousEntry(); }

bool UIFileBrowserDialog::SetFolder(const char* path) {
  char folder[kPathCapacity];
  // The path is worked out in a local buffer first, so a folder that is refused there leaves
  // currentFolder as it was.
  return FolderPath(path, folder) && CopyPath(currentFolder, folder);
}

void UIFileBrowserDialog::GoTo(const char* folder) {
  // A path that does not fit is refused before the selection, scroll position or list have
  // changed.
  if (!CopyPath(currentFolder, folder)) return;
  selection = -1;
  ResetScroll();
  ScanFolder();
}

void UIFileBrowserDialog::GoToParent() {
  char folder[kPathCapacity];
  if (ParentFolderOf(currentFolder, folder)) GoTo(folder);
}

void UIFileBrowserDialog::Enter(const FileBrowserEntry& entry) {
  // ".." (the only entry of a folder that cannot be listed) is the way up.
  if (std::strcmp(entry.name, "..") == 0) {
    GoToParent();
    return;
  }
  char folder[kPathCapacity];
  // Folder paths keep their closing slash because names are appended to them directly: "/a/b/" and
  // "c" give "/a/b/c/".
  const int n = std::snprintf(folder, sizeof folder, "%s%s/", currentFolder, entry.name);
  // snprintf returns the length the whole text needs, so a value of the buffer size or more means
  // it was cut.
  if (n < 0 || n >= static_cast<int>(sizeof folder)) {
    selection = -1;  // too deep for a path field
    return;
  }
  GoTo(folder);
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------
bool UIFileBrowserDialog::OnNotify(UIControl* sender, int event) {
  if (header && sender == parentRect) {
    if (hasParent) GoToParent();
  } else if (header && sender == homeRect) {
    GoTo(homeFolder);
  } else if (sender == loadButton) {
    if (SelectedIsFile()) {
      // The answer is stored before Hide, so whatever Hide sets off already finds it.
      chosen = 1;
      Hide();
    }
  } else if (sender == closeButton) {
    chosen = 0;
    Hide();
  } else if (sender == fileOperations) {
    if (event == UIEvents::DialogClosed) {
      // The operation may have added, renamed or removed entries, so the list is read again before
      // its result is reported.
      ScanFolder();
      ReportFileOperation(fileOperations->result);
    }
  }
  return true;
}

float UIFileBrowserDialog::ScrollRange() const { return grid.GridRange(static_cast<int>(entries.size())); }

int UIFileBrowserDialog::EntryAt(float x, float y) const {
  return grid.HitIndex(x, y, static_cast<int>(entries.size()));
}

bool UIFileBrowserDialog::OnPointerUp(int, float x, float y) {
  pressed = 0;
  if (!shown) return true;
  if (!grid.EndPress(x, y)) return true;
  // A release that hits no entry gives a negative index, which also clears the earlier selection.
  selection = EntryAt(x, y);
  if (selection < 0) return true;
  const FileBrowserEntry& entry = entries[static_cast<size_t>(selection)];
  if (entry.folder) {
    // The long press has already acted on this folder; letting go must not enter it as well.
    if (longPressFired) return true;
    // Entering a folder clears entries, which would leave a reference into the list dangling.
    const FileBrowserEntry copy = entry;
    Enter(copy);
  } else {
    // A tap on a file marks it as chosen but does not hide the dialog here; the close button sets
    // chosen back to 0.
    chosen = 1;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Layout and drawing
// ---------------------------------------------------------------------------
void UIFileBrowserDialog::Layout() {
  laidOutHeight = VirtualScreenHeight;
  grid.rowHeight = kRowHeight;
  grid.barWidth = kBarWidth;
  grid.columns = 1;
  grid.listLeft = kListLeft;
  grid.listRight = kListRight;
  grid.listTop = header ? kListTopWithHeader : kListTopPlain;
  grid.listBottom = VirtualScreenHeight - kListBottomGap;
  grid.listCentreX = 0.5f * (grid.listLeft + grid.listRight);
  grid.listCentreY = 0.5f * (grid.listTop + grid.listBottom);
  grid.cellWidth = grid.listRight - grid.listLeft;
  if (parentRect) parentRect->enabled = hasParent;
  closeButton->SetPosition(780, 20, 39, 27);
  closeButton->SetColour(1, 1, 1, 0.5f);
  loadButton->SetPosition(700, VirtualScreenHeight - 30, kLoadWidth, kLoadHeight);
  loadButton->SetColour(ThemeColours[ColourButton]);
  loadButton->captionSize = kLoadCaptionSize;
  const float* c = ThemeColours[ColourButtonText];
  // The Load caption fades to a quarter of its alpha while no file is selected, matching OnNotify,
  // which ignores the button then.
  const float labelAlpha = SelectedIsFile() ? 1.0f : 0.25f;
  const float caption[4] = {c[0], c[1], c[2], c[3] * labelAlpha};
  std::copy(caption, caption + 4, loadButton->captionColour);
}

void UIFileBrowserDialog::Draw() {
  Layout();
  const float range = ScrollRange();
  grid.StepScroll(range);
  BindControlsAtlas();
  DrawPlainFill(0, 0, VirtualScreenWidth, VirtualScreenHeight, kScreenGrey, kScreenGrey, kScreenGrey, 1);
  DrawPlainFill(grid.listLeft, grid.listTop, grid.listRight, grid.listBottom, kListGrey, kListGrey, kListGrey, 1);

  const ControlsAtlas::Window folderIcon = ControlsAtlas::SpriteWindow(ControlsAtlas::FolderIcon);
  const ControlsAtlas::Window fileIcon = ControlsAtlas::SpriteWindow(ControlsAtlas::FileIcon);
  const float rowRight = grid.listRight - grid.barWidth;
  // Rows may stick out above or below the list while it scrolls; the clip cuts them at its edges
  // and must be popped after the loop.
  PushClipRect({grid.listLeft, grid.listTop, grid.listRight, grid.listBottom});
  BrowserGrid::BeginCellText();
  for (size_t i = 0; i < entries.size(); ++i) {
    const FileBrowserEntry& e = entries[i];
    const float y = grid.listTop + static_cast<float>(i) * kRowHeight - grid.displayed;
    // Skips rows wholly outside the list. With list top 90 and a scroll of 100, row 1 starts at
    // 30, ends at 70 and is skipped; row 2 starts at 70, ends at 110 and is drawn in part.
    if (y + kRowHeight < grid.listTop || y >= grid.listBottom) continue;
    // Bound again for each row, because the name drawn for the row before uses the font instead of
    // the atlas.
    BindControlsAtlas();
    if (static_cast<int>(i) == selection) {
      DrawPlainFill(grid.listLeft, y, rowRight, y + kRowHeight, ThemeColours[ColourAccent30]);
    } else {
      const float alpha = (i & 1) ? 1.0f : 0.9f;
      DrawPlainFill(grid.listLeft, y, rowRight, y + kRowHeight, kRowYellow[0], kRowYellow[1], kRowYellow[2], alpha);
    }
    DrawPlainFill(grid.listLeft, y, rowRight, y + 2, 0, 0, 0, 0.2f);
    const ControlsAtlas::Window& icon = e.folder ? folderIcon : fileIcon;
    DrawTexturedQuad(grid.listLeft + 3, y, grid.listLeft + 3 + kRowHeight, y + kRowHeight, icon.s0, icon.t0, icon.s1,
                     icon.t1, 0, 0, 0, 0.8f);
    if (!UIFont) continue;
    char name[kPathCapacity];
    // The extension is cut from a copy, so the entry keeps its full name for opening the file.
    CopyCut(name, sizeof name, e.name);
    if (!showExtensions && !e.folder) {
      // "ring.gem" shows as "ring" and "a.b.gem" as "a.b", while ".gem" and "ring." stay whole.
      char* dot = std::strrchr(name, '.');
      if (dot && dot != name && dot[1] != '\0') *dot = '\0';
    }
    // The row ends at 786 - 40 = 746 to leave room for the scroll bar, so a name gets 746 - 14 -
    // 45 = 687 units.
    UIFont->MaxLineWidth = rowRight - grid.listLeft - kNameX;
    UIFont->SetColourRGBA(0, 0, 0, 1);
    UIFont->DrawText(name, 0, grid.listLeft + kNameX, y + kNameDrop, kNameSize);
  }
  BrowserGrid::EndCellText();
  PopClipRect();

  if (header) {
    const float stripTop = grid.listTop - kRowHeight;
    BindControlsAtlas();
    DrawPlainFill(grid.listLeft, stripTop, grid.listRight, grid.listTop, ThemeColours[ColourBand]);
    if (UIFont) {
      UIFont->multiLine = 0;
      UIFont->SetColour(ThemeColours[ColourLabelText]);
      const float textY = stripTop + (kRowHeight - kHeaderTextSize) / 2;
      if (hasParent) UIFont->DrawText("[parent]", 0, parentRect->left + 10, textY, kHeaderTextSize);
      UIFont->DrawText("[home]", 0, homeRect->left + 10, textY, kHeaderTextSize);
      const size_t prefix = std::strlen(AppDataFolder);
      const char* shownFolder = currentFolder;
      // Folders inside the application data folder are shown relative to it, which leaves more of
      // the strip for the part that differs.
      if (prefix > 0 && std::strncmp(currentFolder, AppDataFolder, prefix) == 0) shownFolder += prefix;
      char fitted[2 * kPathCapacity];
      FitTextFromLeft(shownFolder, kLocationWidth, kHeaderTextSize, fitted, sizeof fitted);
      UIFont->DrawText(fitted, 0, grid.listLeft + kLocationX, textY, kHeaderTextSize);
      UIFont->SetColourRGBA(0, 0, 0, 1);
      UIFont->multiLine = 1;
    }
  }
  grid.DrawScrollBar(range);
  if (UIFont) {
    UIFont->SetColourRGBA(1, 1, 1, 0.75f);
    UIFont->DrawText(title, 0, grid.listLeft, 12, kHeaderTextSize);
    UIFont->SetColourRGBA(0, 0, 0, 1);
  }
  UIControlCollection::Draw();  // the close box keeps its own white tint
  CheckLongPress();
}
