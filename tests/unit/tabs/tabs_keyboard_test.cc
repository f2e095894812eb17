// The tab model's keyboard and context-menu operations: going to the
// next, previous, numbered and last tab, closing the others, duplicating
// and reopening closed tabs.

#include <gtest/gtest.h>

#include <functional>

#include "tabs/tabs_controller.h"

namespace tolva {
namespace {

// Tabs tab-0 .. tab-(count-1), each at ".../<id>", with `active` active.
struct Model {
  // The home is fixed; the constructor then gives each tab a URL ending in its own id, so
  // duplicated and reopened tabs can be told apart by URL.
  TabsController tabs{[] { return std::string("https://base/specs"); }};
  int notifications = 0;
  // Left unattached until the end of the constructor, so the setup calls are not counted.
  ScopedListener listener;

  Model(int count, const std::string& active) {
    for (int i = 1; i < count; ++i) tabs.addTab();
    for (const auto& tab : tabs.tabs()) tabs.setUrl(tab->id, "https://base/" + tab->id);
    tabs.activate(active);
    // Attaching the listener last starts the count at zero for the test's own step.
    listener = ScopedListener(tabs, [this] { ++notifications; });
  }
  std::string ids() const {
    std::string out;
    for (const auto& tab : tabs.tabs()) out += (out.empty() ? "" : " ") + tab->id;
    return out;
  }
  std::string active() const { return tabs.activeTab()->id; }
};

// Next and previous wrap around the ends. On a single tab, activateNext keeps the same tab but
// still sends one notification. activateAt with an index out of range changes nothing and sends
// nothing.
TEST(TabsKeyboard, MovingBetweenTabs) {
  struct Case {
    const char* name;
    int count;
    const char* active;
    std::function<void(TabsController&)> step;
    const char* expectActive;
    int expectNotifications;
  } cases[] = {
      {"next", 4, "tab-1", [](TabsController& t) { t.activateNext(); }, "tab-2", 1},
      {"next wraps to the first", 4, "tab-3", [](TabsController& t) { t.activateNext(); }, "tab-0", 1},
      {"previous", 4, "tab-2", [](TabsController& t) { t.activatePrevious(); }, "tab-1", 1},
      {"previous wraps to the last", 4, "tab-0", [](TabsController& t) { t.activatePrevious(); }, "tab-3", 1},
      {"next of a single tab stays", 1, "tab-0", [](TabsController& t) { t.activateNext(); }, "tab-0", 1},
      {"numbered", 4, "tab-0", [](TabsController& t) { t.activateAt(2); }, "tab-2", 1},
      {"number past the end does nothing", 4, "tab-1", [](TabsController& t) { t.activateAt(7); }, "tab-1", 0},
      {"negative number does nothing", 4, "tab-1", [](TabsController& t) { t.activateAt(-1); }, "tab-1", 0},
      {"last", 4, "tab-0", [](TabsController& t) { t.activateLast(); }, "tab-3", 1},
  };
  // A fresh Model per row, so each step starts from its own count and active tab.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model model(c.count, c.active);
    c.step(model.tabs);
    EXPECT_EQ(model.active(), c.expectActive);
    EXPECT_EQ(model.notifications, c.expectNotifications);
  }
}

// closeOtherTabs leaves only the given tab, makes it active and unclosable, and sends one
// notification.
TEST(TabsKeyboard, CloseOtherTabsKeepsOneActiveUnclosableTab) {
  Model model(4, "tab-0");
  model.tabs.closeOtherTabs("tab-2");
  EXPECT_EQ(model.ids(), "tab-2");
  EXPECT_EQ(model.active(), "tab-2");
  EXPECT_FALSE(model.tabs.tabs()[0]->closable);
  EXPECT_EQ(model.notifications, 1);

  model.tabs.closeOtherTabs("tab-2");
  model.tabs.closeOtherTabs("tab-9");
  EXPECT_EQ(model.notifications, 1) << "a single tab or an unknown tab changes nothing";
}

// The copy goes right after its source, takes a new id, keeps the URL but not the title, and
// becomes active.
TEST(TabsKeyboard, DuplicateOpensTheSameUrlRightAfterAndActivatesIt) {
  Model model(3, "tab-2");
  model.tabs.duplicateTab("tab-0");
  EXPECT_EQ(model.ids(), "tab-0 tab-3 tab-1 tab-2");
  EXPECT_EQ(model.active(), "tab-3");
  EXPECT_EQ(model.tabs.tabs()[1]->url, "https://base/tab-0");
  EXPECT_EQ(model.tabs.tabs()[1]->title, "");
}

// Closed tabs come back last-closed first, each under a new id at its old place. Trace: tab-1
// leaves index 1, then tab-3 leaves index 2. Reopening puts tab-3's URL back at index 2 as tab-4,
// then tab-1's at index 1 as tab-5.
TEST(TabsKeyboard, ReopenPutsClosedTabsBackAtTheirPlacesMostRecentFirst) {
  Model model(4, "tab-0");
  model.tabs.closeTab("tab-1");
  model.tabs.closeTab("tab-3");
  ASSERT_EQ(model.ids(), "tab-0 tab-2");

  EXPECT_TRUE(model.tabs.reopenClosedTab());
  EXPECT_EQ(model.ids(), "tab-0 tab-2 tab-4") << "the last one closed comes back first";
  EXPECT_EQ(model.tabs.tabs()[2]->url, "https://base/tab-3");
  EXPECT_EQ(model.active(), "tab-4");
  EXPECT_TRUE(model.tabs.reopenClosedTab());
  EXPECT_EQ(model.ids(), "tab-0 tab-5 tab-2 tab-4");
  EXPECT_EQ(model.tabs.tabs()[1]->url, "https://base/tab-1");

  // With nothing left to reopen, reopenClosedTab returns false and sends no notification.
  int before = model.notifications;
  EXPECT_FALSE(model.tabs.reopenClosedTab()) << "nothing left to reopen";
  EXPECT_EQ(model.notifications, before);
}

// Reopening every tab that closeOtherTabs closed must rebuild the first order, so the closing
// order and the saved places have to fit together.
TEST(TabsKeyboard, ReopenAfterCloseOthersRestoresTheOrder) {
  Model model(4, "tab-1");
  model.tabs.closeOtherTabs("tab-1");
  while (model.tabs.reopenClosedTab()) {
  }
  std::string urls;
  // Takes the text after the last slash, which is the id each tab had when the Model set its URL.
  for (const auto& tab : model.tabs.tabs()) urls += tab->url.substr(tab->url.rfind('/') + 1) + " ";
  EXPECT_EQ(urls, "tab-0 tab-1 tab-2 tab-3 ");
}

// resetAllToBase also empties the memory of closed tabs.
TEST(TabsKeyboard, ABaseChangeForgetsClosedTabs) {
  Model model(2, "tab-0");
  model.tabs.closeTab("tab-1");
  EXPECT_TRUE(model.tabs.hasClosedTabs());
  model.tabs.resetAllToBase();
  EXPECT_FALSE(model.tabs.hasClosedTabs()) << "closed tabs of the old server are not reopened";
}

// Closes kClosedTabMemory + 5 tabs one by one, each the newly added active tab; only the last
// kClosedTabMemory of them can be reopened.
TEST(TabsKeyboard, ClosedTabMemoryIsBounded) {
  TabsController tabs([] { return std::string("h"); });
  for (std::size_t i = 0; i < kClosedTabMemory + 5; ++i) {
    tabs.addTab();
    tabs.closeTab(tabs.activeTab()->id);
  }
  std::size_t reopened = 0;
  while (tabs.reopenClosedTab()) ++reopened;
  EXPECT_EQ(reopened, kClosedTabMemory);
}

// setLoading sends a notification only when the flag actually changes.
TEST(TabsKeyboard, LoadingFlagNotifiesOnChangeOnly) {
  Model model(1, "tab-0");
  model.tabs.setLoading("tab-0", false);
  EXPECT_EQ(model.notifications, 0);
  model.tabs.setLoading("tab-0", true);
  EXPECT_TRUE(model.tabs.activeTab()->loading);
  EXPECT_EQ(model.notifications, 1);
}

}  // namespace
}  // namespace tolva
