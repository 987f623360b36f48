#pragma once
// Shared pieces of the toolkit tests: recording controls, a fake press clock
// and a fixture that owns the two input managers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DocumentState.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIControl.h"
#include "tests/framework/ui_input_managers.h"

namespace uitest {

// The press clock of the tests: seconds within the hour, set by hand.
inline float FakeNow = 0.0f;
inline float FakeClock() { return FakeNow; }

// A rectangle control that records what reaches it, in one shared log.
struct Recorder : UIControl {
  Recorder(UIControl* parentControl, const char* controlName, std::vector<std::string>* sharedLog,
           float l = 0, float t = 0, float r = 0, float b = 0)
      : UIControl(parentControl), name(controlName), log(sharedLog) {
    SetBounds(l, t, r, b);
  }

  void Note(const std::string& what) {
    if (log) log->push_back(name + ":" + what);
  }
  static std::string Pt(float x, float y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g,%g)", x, y);
    return buf;
  }

  UIControl* HitTest(int, float x, float y) override {
    if (!visible) return nullptr;
    return (x >= left && x <= right && y >= top && y <= bottom) ? this : nullptr;
  }
  bool OnPointerDown(int id, float x, float y) override {
    UIControl::OnPointerDown(id, x, y);
    Note("down" + std::to_string(id) + Pt(x, y));
    return keepCaptureOnDown;
  }
  bool OnPointerMove(int id, float x, float y) override {
    Note("move" + std::to_string(id) + Pt(x, y));
    return keepCaptureOnMove;
  }
  bool OnPointerUp(int id, float x, float y) override {
    UIControl::OnPointerUp(id, x, y);
    Note("up" + std::to_string(id) + Pt(x, y));
    return true;
  }
  void OnPointerEnter(float, float) override { Note("enter"); }
  void OnPointerHover(float, float) override { Note("hover"); }
  void OnPointerLeave(float, float) override { Note("leave"); }
  void OnScroll(int steps, float, float) override { Note("scroll" + std::to_string(steps)); }
  bool OnKey(KeyCode code) override {
    Note("key" + std::to_string(code));
    return handlesKeys;
  }
  bool AcceptsFocus() override { return acceptsFocus; }
  void OnFocusGained() override { Note("focus+"); }
  void OnFocusLost() override { Note("focus-"); }
  void Draw() override { Note("draw"); }

  std::string name;
  std::vector<std::string>* log;
  bool keepCaptureOnDown = true;
  bool keepCaptureOnMove = true;
  bool handlesKeys = false;
  bool acceptsFocus = false;
};

// A collection that records the notifications it receives and the keys
// offered to it, handling both when told to.
struct Panel : UIControlCollection {
  Panel(UIControl* parentControl, const char* panelName, std::vector<std::string>* sharedLog)
      : UIControlCollection(parentControl), name(panelName), log(sharedLog) {}

  bool OnNotify(UIControl* sender, int event) override {
    notifications.push_back({sender, event});
    if (handlesNotifications) return true;
    return UIControlCollection::OnNotify(sender, event);
  }
  bool OnKey(KeyCode code) override {
    if (log) log->push_back(name + ":key" + std::to_string(code));
    return handlesKeys;
  }
  UIControl* HitTest(int id, float x, float y) override {
    if (checksVisibility && !visible) return nullptr;
    return UIControlCollection::HitTest(id, x, y);
  }
  void OnFocusGained() override {
    if (log) log->push_back(name + ":focus+");
  }
  void OnFocusLost() override {
    if (log) log->push_back(name + ":focus-");
  }

  struct Notification {
    UIControl* sender;
    int event;
  };
  std::string name;
  std::vector<std::string>* log;
  std::vector<Notification> notifications;
  bool handlesNotifications = true;
  bool handlesKeys = false;
  bool checksVisibility = false;
};

// Owns the input managers and the fake clock for one test.
class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeNow = 100.0f;
    UIPressClock = FakeClock;
    FileWriteInProgress = false;
    InstallInputManagers();
  }
  void TearDown() override {
    RemoveInputManagers();
    UIPressClock = nullptr;
    FileWriteInProgress = false;
  }

  std::vector<std::string> log;
};

}  // namespace uitest
