#pragma once
// The menu bar as data: titles, items in display order, their key
// equivalents (a letter taken with Ctrl, the Command key on Linux) and the
// (menu, item) pair each command item hands to the core. The shell builds
// its Qt menus from this table; nothing ever changes it at run time.

#include <cstdint>

enum class MenuEntryKind : uint8_t {
  Command,    // calls the core's menu command with its pair
  Quit,       // closes the window, which asks about unsaved changes
  Separator,
};

struct MenuEntry {
  MenuEntryKind kind;
  const char* text;
  char shortcut;  // upper-case letter, or 0 for none
  uint32_t menu;
  uint32_t item;
};

struct MenuDefinition {
  const char* title;
  const MenuEntry* entries;
  int entryCount;
};

inline constexpr int kMenuCount = 5;
// File, Edit, View, Tools, Help. File ends with "Quit Brillora": Linux has no
// application menu, so Quit sits where its desktops put it.
extern const MenuDefinition kMenuBar[kMenuCount];
