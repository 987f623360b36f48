/*
 * Fills the constant menu table that the shell reads. Each menu is an array of entries in display
 * order, and kMenuBar joins those arrays with their titles and lengths. An entry's menu number is
 * the position of its menu in kMenuBar, so moving a menu means renumbering its items.
 */
#include "shell/qt/helpers/MenuBar.h"

namespace {

constexpr MenuEntry Item(const char* text, uint32_t menu, uint32_t item, char shortcut = 0) {
  return {MenuEntryKind::Command, text, shortcut, menu, item};
}
// Its pair (0, 0) is also that of New, so a reader has to look at the kind before the pair.
constexpr MenuEntry kSeparator = {MenuEntryKind::Separator, "", 0, 0, 0};

constexpr MenuEntry kFile[] = {
    Item("New", 0, 0, 'N'),   Item("Open", 0, 1, 'O'),    Item("Save", 0, 2, 'S'),
    Item("Save As...", 0, 3), Item("Export...", 0, 4),    Item("Print...", 0, 5, 'P'),
    kSeparator,               {MenuEntryKind::Quit, "Quit Brillora", 'Q', 0, 0},
};

// Display order; the item numbers of the core's command map are not in it.
constexpr MenuEntry kEdit[] = {
    Item("Undo", 1, 0, 'Z'),
    Item("Redo", 1, 1, 'Y'),
    Item("Rotate by Index", 1, 2),
    Item("Reverse Index Order", 1, 8),
    Item("Resize Girdle", 1, 3),
    Item("Flip Crown-Pavilion", 1, 4),
    Item("Scale X-Y", 1, 9),
    Item("Scale Z (Tangent ratio)", 1, 5, 'T'),
    Item("Info / Comments...", 1, 6),
    Item("Preferences...", 1, 7),
};

constexpr MenuEntry kView[] = {
    Item("All", 2, 0), Item("Instructions", 2, 1), Item("Design", 2, 2), Item("Render", 2, 3), kSeparator,
};

constexpr MenuEntry kTools[] = {
    Item("Tilt Performance", 3, 0),  Item("Manual Optimizer", 3, 1), Item("Size / Yield Calculator", 3, 2),
    Item("Light Path Viewer", 3, 3), Item("Cutting Assistant", 3, 4),
};

constexpr MenuEntry kHelp[] = {Item("User's Manual", 4, 0), Item("Tutorials", 4, 1)};

// N is deduced from the array, so entryCount follows when an entry is added or removed.
template <int N>
constexpr MenuDefinition Menu(const char* title, const MenuEntry (&entries)[N]) {
  return {title, entries, N};
}

}  // namespace

const MenuDefinition kMenuBar[kMenuCount] = {
    Menu("File", kFile), Menu("Edit", kEdit), Menu("View", kView), Menu("Tools", kTools), Menu("Help", kHelp),
};
