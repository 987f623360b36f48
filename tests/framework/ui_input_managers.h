#pragma once
// Fresh input managers for a toolkit test: InstallInputManagers creates
// gKeyboardManager and gPointerManager, RemoveInputManagers deletes them
// (the pointer manager first) and clears the pointers.

#include "framework/ui/KeyboardManager.h"
#include "framework/ui/PointerManager.h"

namespace uitest {

inline void InstallInputManagers() {
  gKeyboardManager = new KeyboardManager();
  gPointerManager = new PointerManager();
}

inline void RemoveInputManagers() {
  delete gPointerManager;
  gPointerManager = nullptr;
  delete gKeyboardManager;
  gKeyboardManager = nullptr;
}

}  // namespace uitest
