/*
 * Routes input, drawing and show or hide calls between a tab strip and the one page picked by
 * current. A press in the strip is turned into a tab number, the old page is told to hide, current
 * moves, and the new page is told to show. A slot may hold no page, so every use goes through
 * CurrentPage and tests for null. Pages are reached by direct calls from HitTest and Draw.
 */
#include "framework/ui/UITabbedView.h"

#include <algorithm>
#include <cmath>

#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UITextEditing.h"

// ---------------------------------------------------------------------------
// UITabbedViewPage
// ---------------------------------------------------------------------------

void UITabbedViewPage::CloseView() {
  // A parent that is not a dialog makes the cast null, and the call does nothing.
  if (auto* view = dynamic_cast<UIDialog*>(parent)) view->Hide();
}

// ---------------------------------------------------------------------------
// UITabbedView
// ---------------------------------------------------------------------------

UITabbedView::UITabbedView(UIControl* parentControl, int count, float width)
    : UIDialog(parentControl) {
  pageCount = static_cast<uint32_t>(std::clamp(count, 1, kMaxPages));
  // Infinity and NaN fail this test too and fall back to an equal share: 4 tabs get 800 / 4 = 200
  // units each.
  const bool given = width > 0.0f && std::isfinite(width);
  tabWidth = given ? width : 800.0f / static_cast<float>(pageCount);
}

void UITabbedView::SetPage(UITabbedViewPage* page, int index, const char* title) {
  if (index < 0 || index >= kMaxPages) return;
  pages[index] = page;
  CopyCut(titles[index], kTitleSize, title);
}

UITabbedViewPage* UITabbedView::CurrentPage() const {
  return current < static_cast<uint32_t>(kMaxPages) ? pages[current] : nullptr;
}

int UITabbedView::TabAt(float x) const {
  // Compared as a float first: a far-off x must not overflow the int.
  const float i = std::trunc(x / tabWidth);
  // Written as a negation so that NaN is refused as well. With 3 tabs of 200 units, x = 450 gives
  // 2 and x = 650 gives -1.
  if (!(i >= 0.0f) || i >= static_cast<float>(pageCount)) return -1;
  return static_cast<int>(i);
}

void UITabbedView::Show() {
  if (UITabbedViewPage* page = CurrentPage()) page->Show();
  UIDialog::Show();
}

void UITabbedView::Hide() {
  if (UITabbedViewPage* page = CurrentPage()) page->Hide();
  UIDialog::Hide();
}

UIControl* UITabbedView::HitTest(int id, float x, float y) {
  // The strip is claimed before the page is asked, so no page control reaching above y = 50 can
  // take a tab press.
  if (y < kTabRowHeight) return this;
  if (UITabbedViewPage* page = CurrentPage()) {
    if (UIControl* hit = page->HitTest(id, x, y)) return hit;
  }
  return UIControlCollection::HitTest(id, x, y);
}

bool UITabbedView::OnPointerDown(int, float x, float y) {
  if (y >= kTabRowHeight) return true;
  const int tab = TabAt(x);
  if (tab < 0) return true;
  // Pressing the current tab leaves and enters the same page again.
  if (UITabbedViewPage* page = CurrentPage()) page->Hide();
  // Must change between the two calls, since CurrentPage reads it: Hide goes to the old page and
  // Show to the new one.
  current = static_cast<uint32_t>(tab);
  if (UITabbedViewPage* page = CurrentPage()) page->Show();
  return true;
}

bool UITabbedView::OwnStateMayChange() { return AnyMayChange({CurrentPage()}); }

void UITabbedView::Draw() {
  const float w = tabWidth;
  // The tab strip and the current tab: single atlas texels (row 48 and row
  // 2 at column 32) stretched over the tabs.
  DrawTexturedQuad(0.0f, 0.0f, 800.0f, kTabRowHeight, 0.0625f, 0.1875f, 0.064453125f, 0.1875f, 1.0f,
                   1.0f, 1.0f, 1.0f);
  for (uint32_t i = 0; i < pageCount; ++i) {
    const float x0 = static_cast<float>(i) * w, x1 = static_cast<float>(i + 1) * w;
    if (i == current) {
      DrawTexturedQuad(x0, 0.0f, x1, kTabRowHeight, 0.0625f, 0.0078125f, 0.064453125f, 0.0078125f,
                       1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (UIFont) {
      UIFont->SetColourRGBA(1.0f, 1.0f, 1.0f, 0.5f);
      UIFont->DrawText(titles[i], 1, x0 + w * 0.5f + 1.5f, 16.75f, 17.5f);
      UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
      UIFont->DrawText(titles[i], 1, x0 + w * 0.5f, 15.25f, 17.5f);
    }
    DrawPlainFill(x1 - 1.0f, 0.0f, x1 + 1.0f, kTabRowHeight, 0.0f, 0.0f, 0.0f, 1.0f);
  }

  DrawPlainFill(0.0f, 50.0f, 800.0f, 480.0f, 0.7f, 0.7f, 0.7f, 1.0f);
  // The line under the tabs, open below the current tab.
  const float c = static_cast<float>(current);
  // With tab 1 current and 200 unit tabs, the pieces run 0 to 200 and 400 to 800. For tab 0 the
  // left piece would have no width.
  if (current != 0) DrawPlainFill(0.0f, 49.0f, c * w, 51.0f, 0.95f, 0.95f, 0.95f, 1.0f);
  DrawPlainFill((c + 1.0f) * w, 49.0f, 800.0f, 51.0f, 0.95f, 0.95f, 0.95f, 1.0f);

  if (UITabbedViewPage* page = CurrentPage()) page->Draw();
  UIDialog::Draw();
}
