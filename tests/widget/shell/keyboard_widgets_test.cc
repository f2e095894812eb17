// The keyboard's widgets: the shortcuts window built from the shortcut
// list, the chip's context menu and the find bar.

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "gtk/find_bar.h"
#include "gtk/shortcuts_window.h"
#include "shell/shortcuts.h"
#include "tabs/gtk/tab_chip.h"
#include "unit/fakes/fake_web_view.h"
#include "widget/shell/manual_timers.h"
#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

// Each titled shortcut must appear as element text in the UI, hence the search for the title
// between ">" and "<"; untitled shortcuts are skipped. The Alt+1 to Alt+8 tab shortcuts must
// appear as one escaped "<Alt>1...<Alt>8" line, so no single "Go to tab 2" row may exist.
TEST(ShortcutsWindow, ShowsEveryTitledRowOnce) {
  testing::ensureGtkmm();
  Gtk::Window parent;
  auto window = makeShortcutsWindow(parent);
  ASSERT_TRUE(window);
  std::string ui = shortcutsWindowUi();
  for (const Shortcut& shortcut : applicationShortcuts()) {
    if (shortcut.title.empty()) continue;
    EXPECT_NE(ui.find(">" + std::string(shortcut.title) + "<"), std::string::npos) << shortcut.title;
  }
  EXPECT_NE(ui.find("&lt;Alt&gt;1...&lt;Alt&gt;8"), std::string::npos) << "one line for Alt+1 to Alt+8";
  EXPECT_EQ(ui.find("Go to tab 2"), std::string::npos);
}

TEST(TabContextMenu, ItemsRunTheirActionsAndCloseFollowsClosable) {
  testing::ensureGtkmm();
  auto entry = std::make_shared<TabEntry>();
  entry->id = "tab-0";
  // A non-closable entry is the only tab. The menu reads this flag each time it pops up, which is
  // why the second popupAt, after the flag is set to true, enables Close.
  entry->closable = false;
  std::vector<std::string> ran;
  testing::ManualTimers timers;
  TabChip chip(entry,
               {.onTap = {},
                .onClose = [&] { ran.push_back("close"); },
                .onReload = [&] { ran.push_back("reload"); },
                .onDuplicate = [&] { ran.push_back("duplicate"); },
                .onCloseOthers = [&] { ran.push_back("close others"); }},
               timers, [](const std::string&) {});
  Gtk::Window window;
  window.set_child(chip);
  window.present();
  ASSERT_TRUE(testing::runUntil([&] { return chip.get_width() > 0; }));

  auto actions = chip.contextMenu().actions();
  chip.contextMenu().popupAt(10, 10);
  EXPECT_FALSE(actions->get_action_enabled("close")) << "the only tab";
  EXPECT_FALSE(actions->get_action_enabled("close-others"));
  entry->closable = true;
  chip.contextMenu().popupAt(10, 10);
  EXPECT_TRUE(actions->get_action_enabled("close"));
  // The four actions are activated in a fixed order and the recorded list is compared, which shows
  // that each action name maps to its own callback, including close-others to onCloseOthers.
  for (const char* name : {"reload", "duplicate", "close", "close-others"}) actions->activate_action(name);
  EXPECT_EQ(ran, (std::vector<std::string>{"reload", "duplicate", "close", "close others"}));
  // The window is destroyed before the chip declared above it, so the popover is dismissed and the
  // chip detached first.
  chip.contextMenu().popover().popdown();
  window.unset_child();
}

TEST(FindBar, FollowsTheSessionAndForwardsTheKeys) {
  testing::ensureGtkmm();
  testing_support::FakeController page;
  // The session resolves a tab id to its page controller. Here every id maps to the one fake page,
  // whose calls list records what the bar asks of it.
  FindSession session([&](const std::string&) { return &page; });
  int pageFocused = 0;
  FindBar bar(session, [&] { ++pageFocused; });
  Gtk::Window window;
  window.set_child(bar);
  window.present();
  EXPECT_FALSE(bar.get_visible());

  session.open("tab-0");
  EXPECT_TRUE(bar.get_visible());
  bar.entry().set_text("spec");
  // The search is not checked at once; the loop waits until the fake page records its first call.
  ASSERT_TRUE(testing::runUntil([&] { return !page.calls.empty(); })) << "typing searches";
  EXPECT_EQ(page.calls.back(), "find spec");
  page.findResult(2);
  EXPECT_EQ(bar.matchLabel().get_text(), "2 matches");

  // "activate" and "stop-search" are the entry signals for Enter and Escape. Escape closes the
  // session, hides the bar and hands focus back to the page exactly once.
  g_signal_emit_by_name(bar.entry().gobj(), "activate");
  EXPECT_EQ(page.calls.back(), "find next") << "Enter";
  g_signal_emit_by_name(bar.entry().gobj(), "stop-search");
  EXPECT_FALSE(session.isOpen()) << "Escape";
  EXPECT_FALSE(bar.get_visible());
  EXPECT_EQ(pageFocused, 1);

  session.open("tab-0");
  EXPECT_EQ(bar.entry().get_text(), "spec") << "the last text comes back";
  window.unset_child();
}

}  // namespace
}  // namespace tolva
