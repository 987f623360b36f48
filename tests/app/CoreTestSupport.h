#pragma once
// A started core for the tests: a fresh documents folder under /tmp, the
// data folder made by CreateAppFolders, an optional settings file written
// before InitApp, a scripted platform bridge, and shut-down in the shell's
// order at the end. The window is 800 x 600 pixels, so window pixels and
// virtual-screen units coincide.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/AppEntry.h"
#include "app/MainView.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "tests/base/ScriptedPlatformBridge.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMessageDialog.h"
#include "tests/base/TempFolder.h"

namespace coretest {

// The process state a previous test may have left behind.
inline void ResetProcessState() {
  PendingReturnCodes = 0;
  DocumentModified = false;
  FileWriteInProgress = false;
  UIScale = 1.0f;
  DevicePixelRatio = 1.0f;
  ForceTouchscreen = false;
  UseVirtualKeyboards = false;
  UseSystemOpenDialog = false;
  WindowPixelWidth = 800;
  WindowPixelHeight = 480;
  VirtualScreenHeight = 480.0f;
  AppDataFolder[0] = '\0';
}

class CoreApp {
 public:
  // Starts the core with the given settings file text ("" writes none).
  explicit CoreApp(const std::string& config = "", unsigned width = 800, unsigned height = 600) {
    ResetProcessState();
    documents_ = temp_ / "Documents";
    EXPECT_TRUE(CreateAppFolders(documents_.c_str()));
    if (!config.empty()) WriteWholeFile(DataFolder() + "config", config);
    InitApp();
    ResizeView(width, height);
    Drain();
  }
  ~CoreApp() {
    ReleaseGraphics();
    ShutdownApp();
    ResetProcessState();
  }
  CoreApp(const CoreApp&) = delete;
  CoreApp& operator=(const CoreApp&) = delete;

  MainView& View() const { return *MainViewInstance; }
  GemDesign& Design() const { return *CurrentDesign; }
  std::string DataFolder() const { return AppDataFolder; }
  const std::string& Documents() const { return documents_; }
  std::string Temp(const std::string& name) const { return temp_ / name; }
  ScriptedPlatformBridge& Bridge() { return bridge_.bridge; }

  // Every pending return code, in the order the shell takes them.
  static std::vector<uint32_t> Drain() {
    std::vector<uint32_t> taken;
    while (uint32_t bit = NextReturnCode()) taken.push_back(bit);
    return taken;
  }

  // A press and release at a virtual-screen point.
  static void Click(float x, float y) {
    const int px = static_cast<int>(x / VirtualScreenWidth * static_cast<float>(WindowPixelWidth) + 0.5f);
    const int py = static_cast<int>(y / VirtualScreenHeight * static_cast<float>(WindowPixelHeight) + 0.5f);
    HandleMouseDown(0, px, py);
    HandleMouseUp(0, px, py);
  }

  // Keys pressed in order and released in reverse, as a person types a shortcut.
  static void Chord(std::initializer_list<int> keys) {
    for (int k : keys) HandleKeyDown(k);
    std::vector<int> reversed(keys);
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) HandleKeyUp(*it);
  }

  // Answers an open Yes/No box by clicking its button.
  static void Answer(UIMessageDialog* box, bool yes) {
    ASSERT_TRUE(box->IsShown());
    const UIImageSelector* button = yes ? box->secondButton : box->firstButton;
    Click(button->centreX, button->centreY);
  }

  // The control that receives input now: MainView, or the top dialog.
  static UIControl* Root() { return gPointerManager ? gPointerManager->GetRootControl() : nullptr; }

 private:
  TempFolder temp_;
  std::string documents_;
  ScopedPlatformBridge bridge_;
};

}  // namespace coretest
