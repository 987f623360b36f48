#pragma once
// A full-screen modal dialog with a row of tabs 50 units tall across the top
// of the virtual screen and one page per tab below it; pressing a tab makes
// its page the current one. Pages are control collections that the owner
// creates, fills, hands over with SetPage and deletes; the view owns none of
// them. The current tab survives hiding and showing.
// Main thread only.

#include <cstdint>

#include "framework/ui/UIDialog.h"

class UITabbedViewPage : public UIControlCollection {
 public:
  // The parent should be the view that shows the page (CloseView hides it).
  explicit UITabbedViewPage(UIControl* parentControl) : UIControlCollection(parentControl) {}
  ~UITabbedViewPage() override = default;

  // Called when the page's tab is entered or left; nothing here.
  virtual void Show() {}
  virtual void Hide() {}

  // Hides the dialog that holds the page (the parent, when it is a dialog).
  void CloseView();
};

class UITabbedView : public UIDialog {
 public:
  static constexpr int kMaxPages = 16;
  static constexpr int kTitleSize = 32;  // 31 characters + NUL
  static constexpr float kTabRowHeight = 50.0f;

  // pageCount is clamped to 1..16; a tab width of 0 (or one that is not a
  // positive number) shares the 800 units among the tabs.
  UITabbedView(UIControl* parent, int pageCount, float tabWidth);
  ~UITabbedView() override = default;

  // pages[index] = page, titles[index] = the first 31 characters of title.
  // Indexes outside 0..15 are ignored.
  void SetPage(UITabbedViewPage* page, int index, const char* title);
  UITabbedViewPage* CurrentPage() const;
  // The tab under x in the tab row, or -1 beyond the tabs.
  int TabAt(float x) const;

  void Show() override;  // the current page's Show, then the dialog's
  void Hide() override;  // the current page's Hide, then the dialog's (event 2)

  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  void Draw() override;
  // The tabs are still; the current page is drawn here, not as a child.
  bool OwnStateMayChange() override;

  UITabbedViewPage* pages[kMaxPages] = {};  // not owned
  char titles[kMaxPages][kTitleSize] = {};
  uint32_t current = 0;
  uint32_t pageCount = 1;
  float tabWidth = 800.0f;
};
