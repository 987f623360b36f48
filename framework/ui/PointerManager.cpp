/*
 * Routes pointer events from a root control down to whichever control was hit, and keeps
 * per-pointer state between calls. A press is hit-tested from the root and the hit control becomes
 * the capture; drags and the release then go straight to that capture without a new hit test.
 * Callbacks may re-enter the manager and change captures, so the handlers update or recheck the
 * slot around each call.
 */
#include "framework/ui/PointerManager.h"

#include <algorithm>

#include "base/DocumentState.h"
#include "framework/Clock.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UIControl.h"

PointerManager* gPointerManager = nullptr;

PointerManager::Point PointerManager::WithOffsets(int id, float x, float y) const {
  // For example, x = 100 with offsets 5 and -20 reaches the control as 85. Hit tests use the
  // unshifted point.
  return {x + offsetA[id].x + offsetB[id].x, y + offsetA[id].y + offsetB[id].y};
}

void PointerManager::SetRootControl(UIControl* control) {
  if (root) {
    // Every pointer is released, also those pressed before a lower pointer
    // limit was set, so no capture survives into the new root's tree.
    for (int id = 0; id < kMaxPointers; ++id) PointerUp(id, position[id].x, position[id].y);
    if (hover) hover->OnPointerLeave(position[0].x, position[0].y);
  }
  // The root is replaced after the releases above, so their callbacks still see the old root.
  root = control;
  rootChanged_ = 1;
  rootChangedFrame_ = FrameNumber;
  if (gKeyboardManager) gKeyboardManager->SetFocus(control);
}

// The flag is needed because the stored frame number starts at 0, which would otherwise count as a
// change during frame 0.
bool PointerManager::RootChangedThisFrame() const { return rootChanged_ && rootChangedFrame_ == FrameNumber; }

int PointerManager::CountPointersDown() const {
  int n = 0;
  for (int id = 0; id < pointerLimit; ++id) n += down[id] ? 1 : 0;
  return n;
}

void PointerManager::PointerDown(int id, float x, float y) {
  if (!IsValidId(id)) return;
  // The limit refuses further simultaneous pointers; a pointer already down
  // (an uncaptured drag pressing again) is not a further one.
  if (pointerLimit != kMaxPointers && !down[id] && CountPointersDown() >= pointerLimit) return;
  // Nothing may edit the design while a file is being written.
  if (FileWriteInProgress) return;

  down[id] = 1;
  position[id] = {x, y};
  if (!root) return;
  UIControl* hit = root->HitTest(id, x, y);
  if (!hit) return;

  if (gKeyboardManager) gKeyboardManager->SetFocus(hit);
  // The capture is stored before the callback, so the handler can already replace it through
  // SetCapture.
  captured[id] = hit;
  const Point p = WithOffsets(id, x, y);
  hit->pointerId = id;
  hit->pressX = p.x;
  hit->pressY = p.y;
  // A refusal clears the slot only if it still holds this control; a capture the handler passed to
  // another control stays.
  if (!hit->OnPointerDown(id, p.x, p.y) && captured[id] == hit) captured[id] = nullptr;
}

void PointerManager::PointerDrag(int id, float x, float y) {
  if (!IsValidId(id) || !down[id]) return;
  position[id] = {x, y};
  UIControl* c = captured[id];
  if (!c) {
    // A drag that started on nothing, or on a control that refused the
    // capture, presses whatever it moves onto.
    PointerDown(id, x, y);
    return;
  }
  const Point p = WithOffsets(id, x, y);
  // Returning false ends the capture and delivers the release early, while the pointer stays down,
  // so the next drag presses whatever lies beneath it.
  if (!c->OnPointerMove(id, p.x, p.y) && captured[id] == c) {
    captured[id] = nullptr;
    c->OnPointerUp(id, p.x, p.y);
  }
}

void PointerManager::PointerUp(int id, float x, float y) {
  if (!IsValidId(id) || !down[id]) return;
  // Flag and capture are cleared before the callback, so a nested PointerUp for the same id
  // returns at once instead of releasing twice.
  down[id] = 0;
  if (UIControl* c = captured[id]) {
    captured[id] = nullptr;
    const Point p = WithOffsets(id, x, y);
    c->OnPointerUp(id, p.x, p.y);
  }
  // Offsets last until the release, which still uses them; the next press starts from zero.
  offsetA[id] = {};
  offsetB[id] = {};
}

void PointerManager::PointerHover(float x, float y) {
  if (!root) return;
  UIControl* hit = root->HitTest(0, x, y);
  if (!hit) return;
  if (hit != hover) {
    if (hover) hover->OnPointerLeave(x, y);
    hover = hit;
    hit->OnPointerEnter(x, y);
  }
  hover->OnPointerHover(x, y);
}

void PointerManager::PointerScroll(int steps, float x, float y) {
  if (root) root->OnScroll(steps, x, y);
}

void PointerManager::CancelAllPointers() {
  if (!root) return;
  for (int id = 0; id < kMaxPointers; ++id) {
    if (down[id] && captured[id]) captured[id]->OnPointerUp(id, position[id].x, position[id].y);
  }
  if (hover) hover->OnPointerLeave(position[0].x, position[0].y);
}

void PointerManager::SetCapture(int id, UIControl* control, bool releaseOld) {
  if (!IsValidId(id)) return;
  if (releaseOld && captured[id]) captured[id]->OnPointerUp(id, position[id].x, position[id].y);
  // A null control leaves a held pointer uncaptured, so its next drag hit-tests again.
  captured[id] = control;
}

void PointerManager::SetMaxPointers(int limit) {
  CancelAllPointers();
  pointerLimit = limit == -1 ? kMaxPointers : std::clamp(limit, 1, kMaxPointers);
}

void PointerManager::SetPointerOffsetA(int id, float x, float y) {
  if (IsValidId(id)) offsetA[id] = {x, y};
}

void PointerManager::SetPointerOffsetB(int id, float x, float y) {
  if (IsValidId(id)) offsetB[id] = {x, y};
}

void PointerManager::Forget(const UIControl* control) {
  if (!control) return;
  if (root == control) root = nullptr;
  if (hover == control) hover = nullptr;
  // The loop variable is a reference to the pointer, so assigning null empties the array slot
  // itself.
  for (UIControl*& c : captured)
    if (c == control) c = nullptr;
}
