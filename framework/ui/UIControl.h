#pragma once
// The control tree of the UI toolkit.
//
// UIControl fixes the virtual operations through which the input managers
// deliver pointer, wheel and key events, through which a control reports to
// its owner (OnNotify) and through which the frame loop draws (Draw).
// UIControlCollection holds child controls: it fans hit tests, wheel events
// and drawing out to them and keeps a Tab focus order.
//
// Conventions:
//  - Coordinates are virtual-screen units: 800 across, origin top left, y down.
//  - Collections do not own their children; each owner deletes what it created.
//  - Hit tests ask children in insertion order (first hit wins); drawing draws
//    them in insertion order (last drawn on top).
//  - An unhandled notification climbs the parent chain with its first sender.
//  - A collection's own HitTest and Draw ignore its visible flag; every class
//    whose instances can be hidden tests the flag itself.
//  - After each frame the shell asks whether the next one may differ
//    (MayChange on the root): each control answers for its own time-driven
//    state (OwnStateMayChange) and the walk adds its visible children.
// Main thread only.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/ui/KeyCodes.h"

// Notification events passed to UIControl::OnNotify.
namespace UIEvents {
inline constexpr int Pressed = 0;      // pressed, value changed, edit committed, latch completed
inline constexpr int LongPress = 1;    // UISelector held 0.75 s, UIClickRect held 1.125 s
inline constexpr int DialogClosed = 2; // UIDialog::Hide: the owner reads the result now
inline constexpr int DoubleClick = 3;  // double click on a list row
inline constexpr int RowPicked = 4;    // a list row picked by releasing on it
inline constexpr int Maximise = 5;     // a panel's maximise button
}  // namespace UIEvents

// Value types answered by UIControl::GetValueType.
namespace UIValueTypes {
inline constexpr int None = 0;
inline constexpr int Boolean = 2;
}  // namespace UIValueTypes

class UIControl {
 public:
  explicit UIControl(UIControl* parent);
  // Virtual so that owners may delete through any pointer type; most owners
  // delete the controls they created as their concrete type. The input
  // managers drop every reference they hold to a destroyed control.
  virtual ~UIControl();

  UIControl(const UIControl&) = delete;
  UIControl& operator=(const UIControl&) = delete;

  // Stores the rectangle and keeps the centre at its midpoint.
  void SetBounds(float l, float t, float r, float b);

  // Virtual operations, in slot order.
  virtual void SetLabel(const char* text);  // stores the pointer, not the text
  virtual void Reset() {}
  virtual bool OnNotify(UIControl* sender, int event);  // default: pass to the parent
  virtual UIControl* HitTest(int pointerId, float x, float y) = 0;
  virtual void OnPointerEnter(float x, float y);
  virtual void OnPointerHover(float x, float y);
  virtual void OnPointerLeave(float x, float y);
  virtual bool OnPointerDown(int pointerId, float x, float y);  // pressed = 1; keep capture
  virtual bool OnPointerMove(int pointerId, float x, float y);  // keep capture
  virtual bool OnPointerUp(int pointerId, float x, float y);    // pressed = 0
  virtual void OnScroll(int steps, float x, float y);
  virtual bool OnKey(KeyCode code);  // default: not handled
  virtual bool AcceptsFocus() { return false; }
  virtual const char* GetText() { return nullptr; }
  virtual void OnFocusGained() {}
  virtual void OnFocusLost() {}
  virtual void OnDesignChanged() {}
  virtual float GetValue() { return 0.0f; }
  virtual void SetValue(float value);
  virtual void GetRange(float* min, float* max);  // leaves both unchanged
  virtual int GetValueType() { return UIValueTypes::None; }
  virtual void Draw() = 0;
  // Whether the control's own drawing may differ in the next frame without
  // any input: an animation, a fade or a timer under way, a result awaited
  // from another thread. Children answer for themselves; controls the
  // control draws that are not its children are its to ask. The default is
  // "may change", so a control that does not answer keeps frames coming.
  virtual bool OwnStateMayChange() { return true; }

  // False for a hidden control (and a dialog not shown); else its own
  // answer, or that of a child, or, for a dialog that drew the view beneath
  // it in the last frame, that view's.
  bool MayChange();

  // Fields, in the order of the control record.
  uint8_t visible = 1;
  uint8_t pressed = 0;
  int32_t pointerId = -1;  // written by the pointer manager before OnPointerDown
  float pressX = 0.0f;     // press point including the pointer's offsets
  float pressY = 0.0f;
  const char* label = nullptr;  // not owned: labels must outlive the control
  UIControl* parent = nullptr;  // receives this control's notifications; may be null

  // Rectangle and midpoint, for the controls that occupy a fixed area; all 0
  // after construction. Controls that keep their own geometry ignore them.
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  float centreX = 0.0f, centreY = 0.0f;
};

class UIControlCollection : public UIControl {
 public:
  explicit UIControlCollection(UIControl* parent);

  // Appends; a control added twice is held twice. Null is ignored.
  void AddChild(UIControl* child);
  bool HasChild(const UIControl* control) const;
  // Removes the first occurrence, keeping the order of the rest.
  void RemoveChild(UIControl* control);
  void AddToFocusOrder(UIControl* control);
  // The Tab step: gives focus to the next entry of the focus order that
  // accepts it, wrapping; with none, focus stays with the root.
  void FocusNext();

  int ChildCount() const { return static_cast<int>(children.size()); }

  UIControl* HitTest(int pointerId, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  void Draw() override;

  // The child at that index in insertion order; null for an index out of range.
  virtual UIControl* GetChild(int index);
  virtual int Reserved() { return 0; }

  std::vector<UIControl*> children;    // not owned
  std::vector<UIControl*> focusOrder;  // not owned
  UIControl* lastFocused = nullptr;

 private:
  int FocusIndexOf(const UIControl* control) const;
};

// True when any of the controls (null ones skipped) may change: for owners
// asking the controls they draw themselves.
bool AnyMayChange(std::initializer_list<UIControl*> controls);
template <typename Range>
bool AnyMayChangeIn(const Range& controls) {
  for (UIControl* c : controls)
    if (c && c->MayChange()) return true;
  return false;
}

// An invisible rectangle lending a larger or differently placed hit area to
// another control. Set up field by field by its owner.
class UIProxyRect : public UIControl {
 public:
  UIProxyRect() : UIControl(nullptr) {}

  UIControl* HitTest(int pointerId, float x, float y) override;
  void Draw() override {}
  bool OwnStateMayChange() override { return false; }  // draws nothing

  UIControl* target = nullptr;  // not owned
  uint8_t enabled = 0;
};
