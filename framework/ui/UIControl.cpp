#include "framework/ui/UIControl.h"

#include <algorithm>

#include "framework/ui/KeyboardManager.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UIDialog.h"

namespace {

// Deeper than any real tree and dialog stack; only guards against a cycle.
constexpr int kMaxWalkDepth = 256;

bool SubtreeMayChange(UIControl* control, int depth) {
  if (depth > kMaxWalkDepth) return true;  // a cycle: keep the frames coming
  // A hidden control draws nothing (every class whose instances can be
  // hidden tests its flag in Draw), nor does a dialog that is not shown.
  if (!control->visible) return false;
  auto* dialog = dynamic_cast<UIDialog*>(control);
  if (dialog && !dialog->IsShown()) return false;
  if (control->OwnStateMayChange()) return true;
  if (auto* collection = dynamic_cast<UIControlCollection*>(control)) {
    // Indexing: an answer never changes the list, but stays defined if it did.
    for (size_t i = 0; i < collection->children.size(); ++i) {
      UIControl* child = collection->children[i];
      if (child && SubtreeMayChange(child, depth + 1)) return true;
    }
  }
  if (dialog) {
    if (UIControl* beneath = dialog->ViewBeneathDrawn()) return SubtreeMayChange(beneath, depth + 1);
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// UIControl defaults
// ---------------------------------------------------------------------------

UIControl::UIControl(UIControl* parentControl) : parent(parentControl) {}

UIControl::~UIControl() {
  // A deleted control must not stay the focus, hover, capture or root.
  if (gKeyboardManager) gKeyboardManager->Forget(this);
  if (gPointerManager) gPointerManager->Forget(this);
}

void UIControl::SetBounds(float l, float t, float r, float b) {
  left = l;
  top = t;
  right = r;
  bottom = b;
  centreX = (l + r) * 0.5f;
  centreY = (t + b) * 0.5f;
}

void UIControl::SetLabel(const char* text) { label = text; }

bool UIControl::MayChange() { return SubtreeMayChange(this, 0); }

bool AnyMayChange(std::initializer_list<UIControl*> controls) { return AnyMayChangeIn(controls); }

bool UIControl::OnNotify(UIControl* sender, int event) {
  return parent ? parent->OnNotify(sender, event) : false;
}

void UIControl::OnPointerEnter(float, float) {}
void UIControl::OnPointerHover(float, float) {}
void UIControl::OnPointerLeave(float, float) {}

bool UIControl::OnPointerDown(int, float, float) {
  pressed = 1;
  return true;
}

bool UIControl::OnPointerMove(int, float, float) { return true; }

bool UIControl::OnPointerUp(int, float, float) {
  pressed = 0;
  return true;
}

void UIControl::OnScroll(int, float, float) {}
bool UIControl::OnKey(KeyCode) { return false; }
void UIControl::SetValue(float) {}
void UIControl::GetRange(float*, float*) {}

// ---------------------------------------------------------------------------
// UIControlCollection
// ---------------------------------------------------------------------------

UIControlCollection::UIControlCollection(UIControl* parentControl) : UIControl(parentControl) {}

void UIControlCollection::AddChild(UIControl* child) {
  if (child) children.push_back(child);
}

bool UIControlCollection::HasChild(const UIControl* control) const {
  return std::find(children.begin(), children.end(), control) != children.end();
}

void UIControlCollection::RemoveChild(UIControl* control) {
  auto it = std::find(children.begin(), children.end(), control);
  if (it != children.end()) children.erase(it);
}

void UIControlCollection::AddToFocusOrder(UIControl* control) {
  if (control) focusOrder.push_back(control);
}

UIControl* UIControlCollection::GetChild(int index) {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children[static_cast<size_t>(index)];
}

UIControl* UIControlCollection::HitTest(int id, float x, float y) {
  // First hit wins: children are asked in insertion order. Indexing (not
  // iterators) stays defined when a child changes the list meanwhile.
  for (size_t i = 0; i < children.size(); ++i) {
    if (UIControl* hit = children[i]->HitTest(id, x, y)) return hit;
  }
  if (x >= left && x <= right && y >= top && y <= bottom) return this;
  return nullptr;
}

void UIControlCollection::OnScroll(int steps, float x, float y) {
  // Every child hears the wheel; each decides from (x, y) whether it concerns it.
  for (size_t i = 0; i < children.size(); ++i) children[i]->OnScroll(steps, x, y);
}

void UIControlCollection::Draw() {
  // Insertion order: later children are drawn over earlier ones.
  for (size_t i = 0; i < children.size(); ++i) children[i]->Draw();
}

int UIControlCollection::FocusIndexOf(const UIControl* control) const {
  if (!control) return -1;
  auto it = std::find(focusOrder.begin(), focusOrder.end(), control);
  return it == focusOrder.end() ? -1 : static_cast<int>(it - focusOrder.begin());
}

void UIControlCollection::FocusNext() {
  UIControl* start = lastFocused;
  UIControl* focused = gKeyboardManager ? gKeyboardManager->GetFocus() : nullptr;
  if (FocusIndexOf(focused) >= 0) start = focused;
  if (gKeyboardManager) gKeyboardManager->ReleaseFocus(nullptr);

  const int n = static_cast<int>(focusOrder.size());
  auto tryFocus = [this](UIControl* candidate) {
    if (!candidate->AcceptsFocus()) return false;
    lastFocused = candidate;
    if (gKeyboardManager) gKeyboardManager->SetFocus(candidate);
    return true;
  };

  const int k = FocusIndexOf(start);
  if (k < 0) {
    for (size_t i = 0; i < focusOrder.size(); ++i) {
      if (tryFocus(focusOrder[i])) return;
    }
    return;
  }
  // From the entry after k, wrapping, stopping before k itself; a lone entry
  // is tested once.
  const int steps = n > 1 ? n - 1 : 1;
  for (int i = 1; i <= steps; ++i) {
    const size_t at = static_cast<size_t>((k + i) % n);
    if (at < focusOrder.size() && tryFocus(focusOrder[at])) return;
  }
}

// ---------------------------------------------------------------------------
// UIProxyRect
// ---------------------------------------------------------------------------

UIControl* UIProxyRect::HitTest(int id, float x, float y) {
  if (!target || !enabled) return nullptr;
  if (x < left || x > right || y < top || y > bottom) return nullptr;
  return target->HitTest(id, x, y);
}
