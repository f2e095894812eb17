/*
 * Exercises the tab strip widget against a live tab controller. Each test either changes the
 * controller or calls the strip's handlers directly, then checks its chips, buttons, scroll
 * position, focus and drop marks. The fixture builds the strip inside a presented window. Its
 * action callbacks only count calls, a recorder collects copied text, and the strip gets manual
 * timers. Checks that read coordinates first call layout() or runUntil, so that allocations have
 * caught up with the model. Teardown detaches the strip from the window before destroying it,
 * closes the window and drains the pending events.
 */
#include "tabs/gtk/tab_strip.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "widget/shell/manual_timers.h"
#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

using testing::ManualTimers;
using testing::pumpEvents;
using testing::runUntil;

class TabStripTest : public testing::GtkmmFixtureBase, public ::testing::Test {
 protected:
  void SetUp() override {
    // Each action lambda captures the fixture and only bumps its counter, so tests can assert
    // exactly how often back, drag, maximize and window-menu fired. The strip is declared after
    // the trailing label and the window, so it is destroyed before either of them.
    strip = std::make_unique<TabStrip>(
        tabs,
        TabStripActions{.onBack = [this] { ++backs; },
                        .onStartDrag = [this] { ++drags; },
                        .onToggleMaximized = [this] { ++maximizes; },
                        .onShowWindowMenu = [this] { ++menus; }},
        &trailing, nullptr,
        timers, [this](const std::string& text) { clipboard.push_back(text); });
    window.set_default_size(width, -1);
    window.set_child(*strip);
    window.present();
    // SetUp fails the test if the strip never gets a width within runUntil's default five seconds.
    ASSERT_TRUE(runUntil([this] { return strip->get_width() > 0; }));
  }
  void TearDown() override {
    // Removing the strip from the window first means the window no longer refers to it when the
    // unique_ptr deletes it.
    window.unset_child();
    strip.reset();
    window.close();
    // Drains the events queued by closing the window so they do not run inside the next test.
    pumpEvents();
  }
  // The predicate never holds, so runUntil always spins the full 60 ms and returns false, which is
  // ignored.
  void layout() {
    // Let allocation catch up with model changes.
    runUntil([] { return false; }, std::chrono::milliseconds(60));
  }
  // Names come back in strip order, one per chip, and follow the pattern "tab-chip-" plus the tab
  // id, so comparing them checks both order and identity.
  std::vector<std::string> chipNames() {
    std::vector<std::string> names;
    for (auto* chip : strip->chips()) names.push_back(chip->get_name());
    return names;
  }

  // Default window width; the scrolling tests assert that thirteen chips overflow it.
  int width = 900;
  TabsController tabs{[] { return std::string("https://app.tolva.ai/specs"); }};
  ManualTimers timers;
  std::vector<std::string> clipboard;
  Gtk::Label trailing{"pill"};
  Gtk::Window window;
  std::unique_ptr<TabStrip> strip;
  int backs = 0;
  int drags = 0;
  int maximizes = 0;
  int menus = 0;
  // The middle of `widget` in the strip's coordinates.
  std::pair<double, double> middleOf(Gtk::Widget& widget) {
    double x = 0, y = 0;
    // If the translation fails, x and y keep their initial 0.
    widget.translate_coordinates(*strip, widget.get_width() / 2.0, widget.get_height() / 2.0, x, y);
    return {x, y};
  }
};

TEST_F(TabStripTest, CloseButtonsShowOnlyWithMoreThanOneTab) {
  ASSERT_EQ(strip->chips().size(), 1u);
  // With a single tab there is nothing to close into, so its close button is hidden.
  EXPECT_FALSE(strip->chips()[0]->closeButton().get_visible());
  EXPECT_EQ(strip->get_height(), kTabStripHeight);

  testing::click(strip->addTabButton());  // "New tab"
  ASSERT_EQ(strip->chips().size(), 2u);
  EXPECT_EQ(chipNames(), (std::vector<std::string>{"tab-chip-tab-0", "tab-chip-tab-1"}));
  EXPECT_TRUE(strip->chips()[0]->closeButton().get_visible());
  EXPECT_TRUE(strip->chips()[1]->closeButton().get_visible());
  // A tab added through the New tab button becomes active, and its id continues the count from
  // tab-0.
  EXPECT_TRUE(strip->chips()[1]->isActive());
  EXPECT_EQ(strip->addTabButton().get_tooltip_text(), "New tab");
}

TEST_F(TabStripTest, ClosingAnotherChipDoesNotActivateIt) {
  tabs.addTab();
  tabs.addTab();  // tab-2 active
  TabChip* first = strip->chipFor("tab-0");
  TabChip* kept = strip->chipFor("tab-2");
  testing::click(first->closeButton());
  // The close is awaited through the main loop rather than checked right after the click.
  ASSERT_TRUE(runUntil([this] { return tabs.tabs().size() == 2; }));
  EXPECT_EQ(tabs.activeTab()->id, "tab-2");
  EXPECT_EQ(strip->chipFor("tab-0"), nullptr);
  // The surviving chip is the same widget object, not one rebuilt after the removal.
  EXPECT_EQ(strip->chipFor("tab-2"), kept);  // chips keep their identity
  EXPECT_EQ(first == kept, false);
  EXPECT_EQ(kept->closeButton().get_tooltip_text(), "Close tab");
}

TEST_F(TabStripTest, BackButtonFollowsTheActiveTab) {
  EXPECT_FALSE(strip->backButton().get_sensitive());
  EXPECT_EQ(strip->backButton().get_tooltip_text(), "Back");
  // Sensitivity follows the active tab's canGoBack flag. Re-activating tab-0 below restores it,
  // which shows the flag is kept per tab.
  tabs.setCanGoBack("tab-0", true);
  EXPECT_TRUE(strip->backButton().get_sensitive());
  testing::click(strip->backButton());
  EXPECT_EQ(backs, 1);
  tabs.addTab();  // a fresh tab cannot go back
  EXPECT_FALSE(strip->backButton().get_sensitive());
  tabs.activate("tab-0");
  EXPECT_TRUE(strip->backButton().get_sensitive());
}

TEST_F(TabStripTest, DroppingTheFirstChipPastTheLastMovesItAndKeepsItActive) {
  tabs.addTab();
  tabs.addTab();
  tabs.activate("tab-0");
  layout();
  const auto last = strip->chipFor("tab-2")->get_allocation();
  // The drop lands two pixels inside the right edge of the last chip, which past its middle means
  // after it: 0,1,2 becomes 1,2,0.
  strip->dropChip("tab-0", last.get_x() + last.get_width() - 2);
  EXPECT_EQ(chipNames(), (std::vector<std::string>{"tab-chip-tab-1", "tab-chip-tab-2", "tab-chip-tab-0"}));
  EXPECT_EQ(tabs.activeTab()->id, "tab-0");
  EXPECT_TRUE(strip->chipFor("tab-0")->isActive());

  // Dropping onto its own left half leaves the order alone.
  layout();
  const auto own = strip->chipFor("tab-0")->get_allocation();
  strip->dropChip("tab-0", own.get_x() + 2);
  EXPECT_EQ(chipNames(), (std::vector<std::string>{"tab-chip-tab-1", "tab-chip-tab-2", "tab-chip-tab-0"}));
}

TEST_F(TabStripTest, WheelScrollsSidewaysAndStopsAtTheEnds) {
  // scrollChipsBy returns whether the adjustment actually moved. The vertical delta is used when
  // it is nonzero, otherwise the horizontal one.
  EXPECT_FALSE(strip->scrollChipsBy(0, 100));  // one chip fits: nothing moves
  for (int i = 0; i < 12; ++i) tabs.addTab();
  layout();
  auto adjustment = strip->chipScroller().get_hadjustment();
  const double end = adjustment->get_upper() - adjustment->get_page_size();
  ASSERT_GT(end, 0);
  adjustment->set_value(0);

  EXPECT_TRUE(strip->scrollChipsBy(0, 100));  // vertical wheel goes sideways
  EXPECT_DOUBLE_EQ(adjustment->get_value(), 100);
  EXPECT_TRUE(strip->scrollChipsBy(30, 0));  // horizontal delta when there is no vertical one
  EXPECT_DOUBLE_EQ(adjustment->get_value(), 130);
  // Values clamp to the range 0 to upper minus page size. A huge delta lands exactly on end, and a
  // further push returns false because nothing moved.
  EXPECT_TRUE(strip->scrollChipsBy(0, 1e6));
  EXPECT_DOUBLE_EQ(adjustment->get_value(), end);
  EXPECT_FALSE(strip->scrollChipsBy(0, 50));
  EXPECT_TRUE(strip->scrollChipsBy(0, -1e6));
  EXPECT_DOUBLE_EQ(adjustment->get_value(), 0);
  EXPECT_FALSE(strip->scrollChipsBy(0, -50));
}

TEST_F(TabStripTest, TheActiveChipIsScrolledIntoView) {
  auto adjustment = strip->chipScroller().get_hadjustment();
  auto shown = [&](const std::string& id) {
    const auto box = strip->chipFor(id)->get_allocation();
    return box.get_x() >= adjustment->get_value() &&
           box.get_x() + box.get_width() <= adjustment->get_value() + adjustment->get_page_size();
  };
  // Twelve additions make tab-12 active, and the row must scroll to show it.
  for (int i = 0; i < 12; ++i) tabs.addTab();  // each new tab becomes active
  // Within a deadline: on a loaded machine the frames that lay the row out
  // come late.
  ASSERT_TRUE(runUntil([&] { return adjustment->get_upper() > adjustment->get_page_size(); }));
  EXPECT_TRUE(runUntil([&] { return shown("tab-12"); }));

  tabs.activate("tab-0");
  EXPECT_TRUE(runUntil([&] { return shown("tab-0"); }));

  // Another tab's title changing leaves a row the user scrolled alone.
  adjustment->set_value(300);
  tabs.setTitle("tab-5", "Renamed");
  layout();
  EXPECT_DOUBLE_EQ(adjustment->get_value(), 300);
}

TEST_F(TabStripTest, ChipsStayWithinTheirWidthBounds) {
  tabs.setTitle("tab-0", "x");
  tabs.addTab();
  tabs.setTitle("tab-1", std::string(300, 'W'));
  layout();
  // A one-letter title is widened to the minimum and a 300-character title is capped at the
  // maximum.
  EXPECT_EQ(strip->chipFor("tab-0")->get_width(), kChipMinWidth);
  EXPECT_EQ(strip->chipFor("tab-1")->get_width(), kChipMaxWidth);
}

TEST_F(TabStripTest, EmptyPartsOfTheStripActAsTheTitleBar) {
  layout();
  EXPECT_EQ(strip->dragRegion().get_width(), kDragRegionWidth);
  const auto row = strip->chipScroller().get_allocation();
  struct Place {
    const char* name;
    std::pair<double, double> at;
    bool empty;
  };
  // (40, 24) lies in the leading drag region. The second point sits four pixels inside the right
  // edge of the chip scroller, past the single chip.
  const Place places[] = {
      {"leading region", {40, 24}, true},
      {"row after the last chip", {row.get_x() + row.get_width() - 4.0, 24}, true},
      {"chip", middleOf(*strip->chips()[0]), false},
      {"back button", middleOf(strip->backButton()), false},
      {"new tab button", middleOf(strip->addTabButton()), false},
      {"trailing widget", middleOf(trailing), false},
  };
  for (const auto& place : places) {
    auto [x, y] = place.at;
    // Counters are reset for each place so the expectations count only that place's presses.
    drags = maximizes = menus = 0;
    EXPECT_EQ(strip->isEmptyAt(x, y), place.empty) << place.name;
    strip->onEmptyPress(GDK_BUTTON_PRIMARY, 1, x, y);  // a single press alone does nothing
    // Only the double primary press maximizes and only the secondary press opens the menu, so an
    // empty place ends with one of each and any other place with none.
    strip->onEmptyPress(GDK_BUTTON_PRIMARY, 2, x, y);
    strip->onEmptyPress(GDK_BUTTON_SECONDARY, 1, x, y);
    EXPECT_EQ(maximizes, place.empty ? 1 : 0) << place.name;
    EXPECT_EQ(menus, place.empty ? 1 : 0) << place.name;
  }
}

TEST_F(TabStripTest, AMoveStartsOnceThePointerPassesTheDragThreshold) {
  // An offset of 1,1 stays under the threshold and 30 passes it. The second large offset in the
  // same press must not start another move.
  strip->onEmptyDrag(40, 24, 1, 1);  // a jitter of a double-click
  EXPECT_EQ(drags, 0);
  strip->onEmptyDrag(40, 24, 30, 0);
  strip->onEmptyDrag(40, 24, 60, 0);  // one move per press
  EXPECT_EQ(drags, 1);
}

TEST_F(TabStripTest, ArrowKeysMoveTheFocusAlongTheChips) {
  tabs.addTab();
  tabs.addTab();
  tabs.activate("tab-0");
  layout();
  window.set_focus(strip->addTabButton());
  // When focus is outside the chips the arrow is not consumed, so the caller can handle it.
  EXPECT_FALSE(strip->moveChipFocus(1));  // no chip has the focus
  strip->chipFor("tab-0")->grab_focus();
  ASSERT_TRUE(strip->chipFor("tab-0")->is_focus());
  EXPECT_TRUE(strip->moveChipFocus(1));
  EXPECT_TRUE(strip->chipFor("tab-1")->is_focus());
  EXPECT_TRUE(strip->moveChipFocus(1));
  // Moving past the last chip still returns true but leaves the focus on tab-2.
  EXPECT_TRUE(strip->moveChipFocus(1));  // at the end the focus stays
  EXPECT_TRUE(strip->chipFor("tab-2")->is_focus());
  EXPECT_TRUE(strip->moveChipFocus(-1));
  EXPECT_TRUE(strip->chipFor("tab-1")->is_focus());
  EXPECT_EQ(tabs.activeTab()->id, "tab-0");  // focus alone activates nothing

  // The Tab key stops once in the row: at the active chip, and at the chip
  // the arrows moved the focus to while it stays there.
  EXPECT_TRUE(strip->chipFor("tab-0")->get_focusable());
  EXPECT_TRUE(strip->chipFor("tab-1")->get_focusable());
  EXPECT_FALSE(strip->chipFor("tab-2")->get_focusable());
  window.set_focus(strip->addTabButton());
  // Focusability is updated through the main loop after the focus leaves the row, so the test
  // waits for tab-1 to drop out of the Tab order.
  ASSERT_TRUE(runUntil([this] { return !strip->chipFor("tab-1")->get_focusable(); }));
  EXPECT_TRUE(strip->chipFor("tab-0")->get_focusable());

  // Delete on the focused chip closes it, and the focus goes on to the
  // chip that becomes active.
  strip->chipFor("tab-0")->grab_focus();
  // onKey returns true for the Delete it handled, and the close that follows is awaited before
  // checking where the focus went.
  EXPECT_TRUE(strip->chipFor("tab-0")->onKey(GDK_KEY_Delete));
  ASSERT_TRUE(runUntil([this] { return tabs.tabs().size() == 2; }));
  EXPECT_EQ(tabs.activeTab()->id, "tab-1");
  EXPECT_TRUE(strip->chipFor("tab-1")->is_focus());
}

TEST_F(TabStripTest, ADraggedChipShowsWhereItWouldLand) {
  tabs.addTab();
  tabs.addTab();
  layout();
  auto x = [this](const char* id, double fraction) {
    const auto box = strip->chipFor(id)->get_allocation();
    return box.get_x() + box.get_width() * fraction;
  };
  auto marked = [this](const char* id, const char* side) {
    return strip->chipFor(id)->has_css_class(std::string("tab-chip-drop-") + side);
  };
  // Dropping tab-0 at 70% of itself would leave the order unchanged, so no mark is shown and the
  // index is -1.
  strip->showDropMark("tab-0", x("tab-0", 0.7));  // its own place: nothing would change
  EXPECT_EQ(strip->dropMarkIndex(), -1);
  // At 20% of tab-2 the insertion index is 2, before tab-2. At 90% it becomes 3, past the last of
  // the three chips, and the mark moves to tab-2's after side.
  strip->showDropMark("tab-0", x("tab-2", 0.2));
  EXPECT_EQ(strip->dropMarkIndex(), 2);
  EXPECT_TRUE(marked("tab-2", "before"));
  strip->showDropMark("tab-0", x("tab-2", 0.9));
  EXPECT_EQ(strip->dropMarkIndex(), 3);
  EXPECT_FALSE(marked("tab-2", "before"));
  EXPECT_TRUE(marked("tab-2", "after"));
  strip->clearDropMark();
  EXPECT_EQ(strip->dropMarkIndex(), -1);
  EXPECT_FALSE(marked("tab-2", "after"));
}

TEST_F(TabStripTest, TheChipRowIsATabList) {
  GtkAccessibleRole role{};
  // The role is read through GObject on the chips' parent container, which must report itself as a
  // tab list.
  g_object_get(strip->chips()[0]->get_parent()->gobj(), "accessible-role", &role, nullptr);
  EXPECT_EQ(role, GTK_ACCESSIBLE_ROLE_TAB_LIST);
}

}  // namespace
}  // namespace tolva
