// The tabbed view: switching pages by their tabs, presses below the tab row,
// showing and hiding, and the limits on pages and titles.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "framework/ui/UITabbedView.h"
#include "tests/framework/ui_test_support.h"

using uitest::Panel;
using uitest::Recorder;
using uitest::UITest;

namespace {

// A page that notes when its tab is entered and left, holding one control.
struct Page : UITabbedViewPage {
  Page(UIControl* view, const char* pageName, std::vector<std::string>* sharedLog)
      : UITabbedViewPage(view), name(pageName), log(sharedLog),
        button(this, (std::string(pageName) + ".button").c_str(), sharedLog, 100, 100, 200, 150) {
    AddChild(&button);
  }
  void Show() override { log->push_back(name + ":show"); }
  void Hide() override { log->push_back(name + ":hide"); }
  std::string name;
  std::vector<std::string>* log;
  Recorder button;
};

class TabbedView : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    main = new Panel(nullptr, "main", nullptr);  // the log is the pages'
    gPointerManager->SetRootControl(main);
  }
  void TearDown() override {
    delete main;
    UITest::TearDown();
  }
  void Click(float x, float y) {
    gPointerManager->PointerDown(0, x, y);
    gPointerManager->PointerUp(0, x, y);
  }
  Panel* main = nullptr;
};

}  // namespace

TEST_F(TabbedView, TabsSwitchPagesAndPressesBelowReachTheCurrentPage) {
  UITabbedView view(main, 4, 0);
  EXPECT_FLOAT_EQ(view.tabWidth, 200);
  Page a(&view, "a", &log), b(&view, "b", &log), c(&view, "c", &log), d(&view, "d", &log);
  view.SetPage(&a, 0, "General");
  view.SetPage(&b, 1, "Rendering");
  view.SetPage(&c, 2, "Printing");
  view.SetPage(&d, 3, "Advanced");
  view.Show();
  EXPECT_EQ(gPointerManager->root, &view);
  EXPECT_EQ(log, (std::vector<std::string>{"a:show"}));

  log.clear();
  Click(399, 20);
  EXPECT_EQ(view.current, 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"a:hide", "b:show"}));

  log.clear();
  Click(150, 120);  // below the tabs: the current page's control
  EXPECT_EQ(log, (std::vector<std::string>{"b.button:down0(150,120)", "b.button:up0(150,120)"}));
  log.clear();
  Click(600, 400);  // nothing there takes it
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(view.current, 1u);

  Click(250, 49);  // the current tab again: left and entered once more
  EXPECT_EQ(log, (std::vector<std::string>{"b:hide", "b:show"}));

  // The current tab survives hiding and showing; hiding tells the owner.
  log.clear();
  b.CloseView();
  EXPECT_FALSE(view.IsShown());
  EXPECT_EQ(log, (std::vector<std::string>{"b:hide"}));
  ASSERT_EQ(main->notifications.size(), 1u);
  EXPECT_EQ(main->notifications[0].sender, &view);
  EXPECT_EQ(main->notifications[0].event, UIEvents::DialogClosed);
  view.Show();
  EXPECT_EQ(view.current, 1u);
  view.Hide();
}

TEST_F(TabbedView, PressesBeyondTheLastTabAreIgnored) {
  UITabbedView view(main, 3, 100);
  Page a(&view, "a", &log), b(&view, "b", &log), c(&view, "c", &log);
  view.SetPage(&a, 0, "One");
  view.SetPage(&b, 1, "Two");
  view.SetPage(&c, 2, "Three");
  view.Show();
  for (float x : {350.0f, 300.0f, 799.0f, 1e30f}) {
    log.clear();
    Click(x, 10);
    EXPECT_TRUE(log.empty()) << "x " << x;
    EXPECT_EQ(view.current, 0u);
  }
  Click(299, 10);
  EXPECT_EQ(view.current, 2u);
  EXPECT_EQ(view.TabAt(-1e30f), -1);
  view.Hide();
}

TEST_F(TabbedView, PageCountTitlesAndIndexesAreBounded) {
  const struct {
    int count;
    float width;
    unsigned pages;
    float tabWidth;
  } cases[] = {{0, 0, 1, 800},   {-5, 0, 1, 800},   {40, 0, 16, 50},
               {16, 0, 16, 50},  {2, -10, 2, 400},  {2, NAN, 2, 400}};
  for (const auto& c : cases) {
    UITabbedView view(main, c.count, c.width);
    EXPECT_EQ(view.pageCount, c.pages) << c.count;
    EXPECT_FLOAT_EQ(view.tabWidth, c.tabWidth) << c.count << " " << c.width;
  }

  UITabbedView view(main, 2, 0);
  Page a(&view, "a", &log);
  const std::string longTitle(50, 't');
  view.SetPage(&a, 0, longTitle.c_str());
  EXPECT_EQ(std::strlen(view.titles[0]), 31u);
  view.SetPage(&a, 16, "beyond");
  view.SetPage(&a, -1, "before");
  for (UITabbedViewPage* p : view.pages) EXPECT_TRUE(p == nullptr || p == &a);
  EXPECT_EQ(view.pages[1], nullptr);

  // A tab without a page: switching to it, pressing below and hiding are safe.
  view.Show();
  Click(600, 10);
  EXPECT_EQ(view.current, 1u);
  EXPECT_EQ(view.CurrentPage(), nullptr);
  Click(300, 300);
  view.Hide();
  EXPECT_FALSE(view.IsShown());
}
