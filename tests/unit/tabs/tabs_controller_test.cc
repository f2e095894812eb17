/*
 * Tests TabsController, the model of the tab list. The fixture supplies the home URL through a
 * callback that is read when it is needed, and counts change notifications through a
 * ScopedListener. Tests check tab order through ids(), the active tab, closability, and how many
 * notifications each call sends, including calls that must send none. Table-driven tests build a
 * fresh local controller for each row, so rows share no ids or state.
 */
#include "tabs/tabs_controller.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

struct TabsFixture : testing::Test {
  std::string home = "https://base/specs";
  // The callback returns the current value of home, so changing home later changes what new tabs
  // and resetAllToBase use.
  TabsController tabs{[this] { return home; }};
  int notifications = 0;
  // Counts every notification for as long as the fixture lives.
  ScopedListener listener{tabs, [this] { ++notifications; }};

  std::string ids() const {
    std::string out;
    for (const auto& tab : tabs.tabs()) out += (out.empty() ? "" : " ") + tab->id;
    return out;
  }
  // activeTab() is dereferenced without a check, which relies on the model always having an active
  // tab.
  std::string activeId() const { return tabs.activeTab()->id; }
  // Adds count-1 tabs to the starting one, so makeTabs(3) gives tab-0 to tab-2 with tab-2 active.
  // It then clears the count, so tests see only their own notifications.
  void makeTabs(int count) {
    for (int i = 1; i < count; ++i) tabs.addTab();
    notifications = 0;
  }
};

// Building the controller creates tab-0 but sends no notification.
TEST_F(TabsFixture, StartsWithOneUnclosableHomeTabAndNoNotification) {
  auto list = tabs.tabs();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->id, "tab-0");
  EXPECT_EQ(list[0]->url, home);
  EXPECT_EQ(list[0]->title, "");
  EXPECT_FALSE(list[0]->closable);
  EXPECT_FALSE(list[0]->canGoBack);
  EXPECT_EQ(tabs.activeIndex(), 0);
  EXPECT_EQ(notifications, 0);
}

// Each add sends one notification, and once there are two or more tabs every tab is closable.
TEST_F(TabsFixture, AddedTabsBecomeActiveAndMakeAllClosable) {
  tabs.addTab();
  tabs.addTabWithUrl("https://elsewhere/x");
  EXPECT_EQ(ids(), "tab-0 tab-1 tab-2");
  EXPECT_EQ(activeId(), "tab-2");
  EXPECT_EQ(tabs.tabs()[2]->url, "https://elsewhere/x");
  for (const auto& tab : tabs.tabs()) EXPECT_TRUE(tab->closable);
  EXPECT_EQ(notifications, 2);
}

// A tab opened by a page goes after its opener and after the tabs that opener already opened.
// Trace: tab-3 goes after tab-0; tab-4 goes after tab-3, tab-0's earlier child; tab-5 follows its
// own opener tab-3, ahead of tab-4.
TEST_F(TabsFixture, ATabAPageOpensLandsAfterItsOpenerAndItsEarlierTabs) {
  makeTabs(3);  // tab-0 tab-1 tab-2
  tabs.addTabOpenedBy("tab-0", "https://x/1");
  EXPECT_EQ(ids(), "tab-0 tab-3 tab-1 tab-2");
  EXPECT_EQ(activeId(), "tab-3");
  tabs.addTabOpenedBy("tab-0", "https://x/2");  // in the order the page opened them
  EXPECT_EQ(ids(), "tab-0 tab-3 tab-4 tab-1 tab-2");
  tabs.addTabOpenedBy("tab-3", "https://x/3");  // a child's own tab follows the child
  EXPECT_EQ(ids(), "tab-0 tab-3 tab-5 tab-4 tab-1 tab-2");
  tabs.addTabOpenedBy("tab-2", "https://x/4");  // after the last tab
  EXPECT_EQ(ids(), "tab-0 tab-3 tab-5 tab-4 tab-1 tab-2 tab-6");
  // An opener id that is not in the list puts the new tab at the end.
  tabs.addTabOpenedBy("tab-99", "https://x/5");  // opener gone: appended
  EXPECT_EQ(ids(), "tab-0 tab-3 tab-5 tab-4 tab-1 tab-2 tab-6 tab-7");
  EXPECT_EQ(activeId(), "tab-7");
  EXPECT_EQ(tabs.tabs()[1]->url, "https://x/1");
  EXPECT_EQ(notifications, 5);
  for (const auto& tab : tabs.tabs()) EXPECT_TRUE(tab->closable);
}

// Each row builds tabCount tabs, activates one, closes one, then checks the order, the active tab
// and the notifications counted after the activation.
TEST_F(TabsFixture, CloseRules) {
  struct Case {
    const char* name;
    int tabCount;
    const char* active;
    const char* close;
    const char* expectIds;
    const char* expectActive;
    int expectNotifications;
  } cases[] = {
      {"only tab stays", 1, "tab-0", "tab-0", "tab-0", "tab-0", 0},
      {"unknown id ignored", 3, "tab-1", "tab-9", "tab-0 tab-1 tab-2", "tab-1", 0},
      {"active middle -> right neighbour", 3, "tab-1", "tab-1", "tab-0 tab-2", "tab-2", 1},
      {"active last -> new last", 3, "tab-2", "tab-2", "tab-0 tab-1", "tab-1", 1},
      {"left of active keeps it", 3, "tab-2", "tab-0", "tab-1 tab-2", "tab-2", 1},
      {"right of active keeps it", 3, "tab-0", "tab-2", "tab-0 tab-1", "tab-0", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new controller per row keeps ids and active state from leaking between rows.
    TabsController local([] { return std::string("h"); });
    for (int i = 1; i < c.tabCount; ++i) local.addTab();
    local.activate(c.active);
    int count = 0;
    ScopedListener l(local, [&] { ++count; });
    local.closeTab(c.close);
    std::string got;
    for (const auto& tab : local.tabs()) got += (got.empty() ? "" : " ") + tab->id;
    EXPECT_EQ(got, c.expectIds);
    EXPECT_EQ(local.activeTab()->id, c.expectActive);
    EXPECT_EQ(count, c.expectNotifications);
  }
}

TEST_F(TabsFixture, ClosingDownToOneTabMakesItUnclosable) {
  makeTabs(2);
  tabs.closeTab("tab-1");
  EXPECT_FALSE(tabs.tabs()[0]->closable);
}

// Ids keep counting: after tab-2 closes, the next tab is tab-3, not tab-2 again.
TEST_F(TabsFixture, IdentifiersAreNeverReused) {
  makeTabs(3);
  tabs.closeTab("tab-2");
  tabs.addTab();
  EXPECT_EQ(ids(), "tab-0 tab-1 tab-3");
}

// `to` is an index in the list as it was before the move: moving 1 to 3 puts tab-1 in front of the
// old index-3 tab, giving tab-0 tab-2 tab-1 tab-3. The moves 0→0 and 0→1 leave the order alone but
// still notify. Out-of-range indices (to above the count, from equal to the count, or from
// negative) change nothing and send nothing.
TEST_F(TabsFixture, ReorderRules) {
  struct Case {
    int from, to;
    const char* expectIds;
    bool notifies;
  } cases[] = {
      {0, 0, "tab-0 tab-1 tab-2 tab-3", true},   // same index
      {0, 1, "tab-0 tab-1 tab-2 tab-3", true},   // one above: no move
      {0, 4, "tab-1 tab-2 tab-3 tab-0", true},   // to the end
      {3, 0, "tab-3 tab-0 tab-1 tab-2", true},   // to the front
      {1, 3, "tab-0 tab-2 tab-1 tab-3", true},   // before-move convention
      {0, 5, "tab-0 tab-1 tab-2 tab-3", false},  // new index past the end
      {4, 0, "tab-0 tab-1 tab-2 tab-3", false},  // old index == count
      {-1, 0, "tab-0 tab-1 tab-2 tab-3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    TabsController local([] { return std::string("h"); });
    // Three adds after the starting tab give four tabs, tab-0 to tab-3.
    for (int i = 0; i < 3; ++i) local.addTab();
    local.activate("tab-1");
    int count = 0;
    ScopedListener l(local, [&] { ++count; });
    local.reorder(c.from, c.to);
    std::string got;
    for (const auto& tab : local.tabs()) got += (got.empty() ? "" : " ") + tab->id;
    EXPECT_EQ(got, c.expectIds);
    EXPECT_EQ(local.activeTab()->id, "tab-1") << "the same tab stays active";
    EXPECT_EQ(count, c.notifies ? 1 : 0);
  }
}

// setUrl and setCanGoBack compare with the current value, but setTitle notifies on every call. All
// of them, and activate, ignore unknown ids.
TEST_F(TabsFixture, SettersNotifyOnlyOnChangeExceptTitle) {
  tabs.setUrl("tab-0", home);
  tabs.setCanGoBack("tab-0", false);
  EXPECT_EQ(notifications, 0);
  tabs.setTitle("tab-0", "");
  EXPECT_EQ(notifications, 1) << "titles notify even when unchanged";
  tabs.setUrl("tab-0", "https://base/other");
  tabs.setCanGoBack("tab-0", true);
  EXPECT_EQ(notifications, 3);
  tabs.setUrl("tab-9", "x");
  tabs.setTitle("tab-9", "x");
  tabs.setCanGoBack("tab-9", false);
  tabs.activate("tab-9");
  EXPECT_EQ(notifications, 3) << "unknown identifiers do nothing";
}

// resetAllToBase reads home when it is called and returns it. It sets every tab's URL to it with a
// single notification and leaves titles unchanged.
TEST_F(TabsFixture, ResetAllToBaseUsesTheCurrentHomeAndKeepsTitles) {
  makeTabs(2);
  tabs.setTitle("tab-1", "Title");
  tabs.setUrl("tab-1", "https://base/team/p/specs/a");
  notifications = 0;
  home = "https://new/specs";
  EXPECT_EQ(tabs.resetAllToBase(), "https://new/specs");
  for (const auto& tab : tabs.tabs()) EXPECT_EQ(tab->url, "https://new/specs");
  EXPECT_EQ(tabs.tabs()[1]->title, "Title");
  EXPECT_EQ(notifications, 1);
  tabs.addTab();
  EXPECT_EQ(tabs.tabs().back()->url, "https://new/specs") << "later home tabs follow the new home";
}

// tabs() returns a separate list of pointers: later adds don't change the copy, but the entries
// are the controller's live records.
TEST_F(TabsFixture, TabsCopyDoesNotSeeLaterTabs) {
  auto copy = tabs.tabs();
  tabs.addTab();
  EXPECT_EQ(copy.size(), 1u);
  tabs.setTitle("tab-0", "live");
  EXPECT_EQ(copy[0]->title, "live") << "entries are the live records";
}

}  // namespace
}  // namespace tolva
