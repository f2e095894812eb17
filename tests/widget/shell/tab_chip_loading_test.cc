/*
 * Checks a TabChip's loading spinner and title. The spinner is visible and spinning only while the
 * entry is loading, the title falls back to the URL's host when the entry has none, and a failed
 * page shows "Page not available". Entry changes appear only after update is called.
 */
#include <gtest/gtest.h>

#include "tabs/gtk/tab_chip.h"
#include "widget/shell/manual_timers.h"
#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

class TabChipLoadingTest : public testing::GtkmmFixtureBase, public ::testing::Test {
 protected:
  testing::ManualTimers timers;
  TabEntryRef entry = std::make_shared<TabEntry>(TabEntry{.id = "tab-0", .url = "https://app.tolva.ai/specs"});
  // The chip gets empty actions and a clipboard writer that does nothing, since this test never
  // taps or copies.
  TabChip chip{entry, {}, timers, [](const std::string&) {}};
};

TEST_F(TabChipLoadingTest, TheSpinnerTurnsWhileLoadingAndTheTitleFallsBackToTheHostThenShowsFailure) {
  EXPECT_FALSE(chip.loadingSpinner().get_visible());
  EXPECT_EQ(chip.titleLabel().get_text(), "app.tolva.ai");

  entry->loading = true;
  chip.update(entry, true, false);
  EXPECT_TRUE(chip.loadingSpinner().get_visible());
  EXPECT_TRUE(chip.loadingSpinner().get_spinning());

  entry->loading = false;
  entry->title = "Specs";
  chip.update(entry, true, false);
  EXPECT_FALSE(chip.loadingSpinner().get_visible());
  EXPECT_EQ(chip.titleLabel().get_text(), "Specs");

  entry->shownPage = TabPage::failed;
  chip.update(entry, true, false);
  // The failed page takes precedence over the stored title "Specs".
  EXPECT_EQ(chip.titleLabel().get_text(), "Page not available");
}

}  // namespace
}  // namespace tolva
