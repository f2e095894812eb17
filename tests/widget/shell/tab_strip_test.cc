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
    strip = std::make_unique<TabStrip>(
        tabs, TabStripActions{.onBack = [this] { ++backs; }, .onStartDrag = [this] { ++drags; }}, &trailing, nullptr,
        timers, [this](const std::string& text) { clipboard.push_back(text); });
    window.set_default_size(width, -1);
    window.set_child(*strip);
    window.present();
    ASSERT_TRUE(runUntil([this] { return strip->get_width() > 0; }));
  }
  void TearDown() override {
    window.unset_child();
    strip.reset();
    window.close();
    pumpEvents();
  }
  void layout() {
    // Let allocation catch up with model changes.
    runUntil([] { return false; }, std::chrono::milliseconds(60));
  }
  std::vector<std::string> chipNames() {
    std::vector<std::string> names;
    for (auto* chip : strip->chips()) names.push_back(chip->get_name());
    return names;
  }

  int width = 900;
  TabsController tabs{[] { return std::string("https://app.tolva.ai/specs"); }};
  ManualTimers timers;
  std::vector<std::string> clipboard;
  Gtk::Label trailing{"pill"};
  Gtk::Window window;
  std::unique_ptr<TabStrip> strip;
  int backs = 0;
  int drags = 0;
};

TEST_F(TabStripTest, CloseButtonsShowOnlyWithMoreThanOneTab) {
  ASSERT_EQ(strip->chips().size(), 1u);
  EXPECT_FALSE(strip->chips()[0]->closeButton().get_visible());
  EXPECT_EQ(strip->get_height(), kTabStripHeight);

  testing::click(strip->addTabButton());  // "New tab"
  ASSERT_EQ(strip->chips().size(), 2u);
  EXPECT_EQ(chipNames(), (std::vector<std::string>{"tab-chip-tab-0", "tab-chip-tab-1"}));
  EXPECT_TRUE(strip->chips()[0]->closeButton().get_visible());
  EXPECT_TRUE(strip->chips()[1]->closeButton().get_visible());
  EXPECT_TRUE(strip->chips()[1]->isActive());
  EXPECT_EQ(strip->addTabButton().get_tooltip_text(), "New tab");
}

TEST_F(TabStripTest, ClosingAnotherChipDoesNotActivateIt) {
  tabs.addTab();
  tabs.addTab();  // tab-2 active
  TabChip* first = strip->chipFor("tab-0");
  TabChip* kept = strip->chipFor("tab-2");
  testing::click(first->closeButton());
  ASSERT_TRUE(runUntil([this] { return tabs.tabs().size() == 2; }));
  EXPECT_EQ(tabs.activeTab()->id, "tab-2");
  EXPECT_EQ(strip->chipFor("tab-0"), nullptr);
  EXPECT_EQ(strip->chipFor("tab-2"), kept);  // chips keep their identity
  EXPECT_EQ(first == kept, false);
  EXPECT_EQ(kept->closeButton().get_tooltip_text(), "Close tab");
}

TEST_F(TabStripTest, BackButtonFollowsTheActiveTab) {
  EXPECT_FALSE(strip->backButton().get_sensitive());
  EXPECT_EQ(strip->backButton().get_tooltip_text(), "Back");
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
  for (int i = 0; i < 12; ++i) tabs.addTab();  // each new tab becomes active
  layout();
  ASSERT_GT(adjustment->get_upper(), adjustment->get_page_size());
  // Chips titled with their host take longer to lay out: wait for the scroll.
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
  EXPECT_EQ(strip->chipFor("tab-0")->get_width(), kChipMinWidth);
  EXPECT_EQ(strip->chipFor("tab-1")->get_width(), kChipMaxWidth);
}

TEST_F(TabStripTest, PressInTheLeadingRegionStartsADrag) {
  EXPECT_EQ(strip->dragRegion().get_width(), kDragRegionWidth);
  strip->pressInDragRegion(80, 24);
  EXPECT_EQ(drags, 1);
}

}  // namespace
}  // namespace tolva
