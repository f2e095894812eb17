/*
 * Tests the page zoom setting: parsing a stored level, stepping along a fixed ladder of levels
 * between kMinZoomLevel and kMaxZoomLevel, and saving the level through a preferences store. A
 * slow store shows that writes run one at a time and that the last level is the one saved.
 */
#include "settings/page_zoom.h"

#include <gtest/gtest.h>

#include "unit/fakes/fake_preferences_store.h"

namespace tolva {
namespace {

using testing_support::FakePreferences;

TEST(PageZoom, StoredValues) {
  struct Case {
    std::optional<std::string> stored;
    double expect;
  } cases[] = {
      {std::nullopt, 1.0}, {"1.25", 1.25},   {" 1.5 ", 1.5},    {"0.67", 0.67}, {"", 1.0},
      {"abc", 1.0},        {"1.5x", 1.0},     {"nan", 1.0},      {"inf", 1.0},   {"-2", 1.0},
      {"0", 1.0},          {"0.1", kMinZoomLevel}, {"40", kMaxZoomLevel}, {"1,5", 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    // Surrounding blanks are trimmed, but trailing text, a comma as decimal mark, non-finite and
    // non-positive values fall back to 1.0; finite values out of range are clamped, so 0.1 becomes
    // the minimum and 40 the maximum.
    EXPECT_DOUBLE_EQ(parseZoomLevel(c.stored), c.expect);
  }
}

TEST(PageZoom, StepsAlongTheLadderWithinTheRangeAndPersists) {
  FakePreferences preferences;
  PageZoom zoom(preferences);
  int notifications = 0;
  ScopedListener listener(zoom, [&] { ++notifications; });

  zoom.zoomIn().result();
  EXPECT_DOUBLE_EQ(zoom.level(), 1.1);
  EXPECT_EQ(preferences.values[kZoomLevelKey], "1.1");
  for (int i = 0; i < 20; ++i) zoom.zoomIn().result();
  EXPECT_DOUBLE_EQ(zoom.level(), kMaxZoomLevel);
  int atTop = notifications;
  zoom.zoomIn().result();
  // Zooming in at the maximum leaves the level unchanged and sends no notification.
  EXPECT_EQ(notifications, atTop) << "no change, no notification";

  for (int i = 0; i < 20; ++i) zoom.zoomOut().result();
  EXPECT_DOUBLE_EQ(zoom.level(), kMinZoomLevel);
  zoom.reset().result();
  EXPECT_DOUBLE_EQ(zoom.level(), 1.0);
  // The reset level is stored as "1", not "1.0".
  EXPECT_EQ(preferences.values[kZoomLevelKey], "1");

  PageZoom restarted(preferences);
  restarted.zoomOut().result();
  EXPECT_DOUBLE_EQ(restarted.level(), 0.9) << "a stored level is where the next run starts";
}

TEST(PageZoom, AStoredLevelOffTheLadderStepsToItsNeighbours) {
  FakePreferences preferences;
  preferences.values[kZoomLevelKey] = "1.3";
  PageZoom up(preferences);
  up.zoomIn().result();
  // 1.3 is not on the ladder; zooming in goes to the next rung above, 1.5, and zooming out to the
  // next one below, 1.25.
  EXPECT_DOUBLE_EQ(up.level(), 1.5);
  preferences.values[kZoomLevelKey] = "1.3";
  PageZoom down(preferences);
  down.zoomOut().result();
  EXPECT_DOUBLE_EQ(down.level(), 1.25);
}

TEST(PageZoom, AFailedWriteKeepsTheLevelForThisRun) {
  FakePreferences preferences;
  preferences.failWrites = true;
  PageZoom zoom(preferences);
  zoom.zoomOut().result();
  EXPECT_DOUBLE_EQ(zoom.level(), 0.9);
  // The write was attempted once and failed, yet the new level of 0.9 stays in effect.
  EXPECT_EQ(preferences.writes, 1);
}

// A store whose writes finish when the test says so.
struct SlowStore : PreferencesStore {
  std::vector<std::string> started;
  std::vector<Completer<bool>> finish;
  // Nothing is stored, so a PageZoom built on this store starts at 1.0.
  std::optional<std::string> getString(const std::string&) const override { return std::nullopt; }
  Task<void> setString(const std::string&, const std::string& value) override {
    started.push_back(value);
    Completer<bool> done;
    finish.push_back(done);
    // Each write waits until the test completes its entry in finish.
    co_await done.wait();
  }
};

TEST(PageZoom, WritesOneAtATimeAndTheLastLevelLast) {
  SlowStore store;
  PageZoom zoom(store);
  auto first = zoom.zoomIn();
  auto second = zoom.zoomIn();
  auto third = zoom.zoomIn();
  EXPECT_DOUBLE_EQ(zoom.level(), 1.5) << "the level changes at once";
  // Three steps from 1.0 go 1.1, 1.25, 1.5; the level is 1.5 at once, but only the first write has
  // started.
  EXPECT_EQ(store.started, std::vector<std::string>{"1.1"}) << "no second write while one is in flight";
  store.finish[0].complete(true);
  // When the first write finishes, the latest level is written and the intermediate 1.25 is
  // skipped.
  EXPECT_EQ(store.started, (std::vector<std::string>{"1.1", "1.5"})) << "then the latest level, once";
  store.finish[1].complete(true);
  EXPECT_TRUE(first.done() && second.done() && third.done());
  // All three calls are done after two writes.
  EXPECT_EQ(store.started.size(), 2u);
}

}  // namespace
}  // namespace tolva
