/*
 * Tests restoredWindowGeometry, which reads width, height and a maximised flag as text from
 * preferences. It uses the stored size only when both values parse strictly and fit, and otherwise
 * falls back to a default of 1280×820 shrunk to the monitor. storeWindowGeometry writes the three
 * values as text, and its task passes on store failures.
 */
#include "shell/window_geometry.h"

#include <gtest/gtest.h>

#include "unit/fakes/fake_preferences_store.h"

namespace tolva {
namespace {

using testing_support::FakePreferences;

TEST(WindowGeometryTest, StoredValuesAreCheckedBeforeUse) {
  const MonitorSize big{2560, 1440};
  struct Case {
    const char* name;
    std::optional<std::string> width, height, maximized;
    std::optional<MonitorSize> monitor;
    WindowGeometry expected;
  };
  // Sizes must be plain digits, with no sign, units or leading blank. Only exactly "true"
  // maximises, and maximising keeps the restored size. A missing, too small, too large or
  // monitor-exceeding value, or a width without a height, drops the stored size for the default.
  // With no monitor known, a plausible size is still accepted.
  const Case cases[] = {
      {"nothing stored", {}, {}, {}, big, {1280, 820, false}},
      {"stored size", "1000", "700", "false", big, {1000, 700, false}},
      {"maximised keeps its restored size", "1000", "700", "true", big, {1000, 700, true}},
      {"only \"true\" maximises", "1000", "700", "yes", big, {1000, 700, false}},
      {"no monitor known", "1000", "700", {}, std::nullopt, {1000, 700, false}},
      {"not a number", "wide", "700", {}, big, {1280, 820, false}},
      {"units", "1000px", "700", {}, big, {1280, 820, false}},
      {"leading blank", " 1000", "700", {}, big, {1280, 820, false}},
      {"negative", "-1000", "700", {}, big, {1280, 820, false}},
      {"too small to use", "100", "700", {}, big, {1280, 820, false}},
      {"absurdly large", "99999999999", "700", {}, std::nullopt, {1280, 820, false}},
      {"larger than the monitor", "2000", "1200", {}, MonitorSize{1920, 1080}, {1280, 820, false}},
      {"default shrinks to a small monitor", {}, {}, {}, MonitorSize{1024, 600}, {1024, 600, false}},
      {"half a size", "1000", {}, {}, big, {1280, 820, false}},
  };
  for (const auto& c : cases) {
    FakePreferences store;
    if (c.width) store.values[kWindowWidthKey] = *c.width;
    if (c.height) store.values[kWindowHeightKey] = *c.height;
    if (c.maximized) store.values[kWindowMaximizedKey] = *c.maximized;
    // On failure the case name identifies the failing row.
    EXPECT_EQ(restoredWindowGeometry(store, c.monitor), c.expected) << c.name;
  }
}

TEST(WindowGeometryTest, WhatIsStoredIsReadBack) {
  FakePreferences store;
  // Writes are stored as decimal text and "true", and they read back unchanged on a monitor large
  // enough for them.
  storeWindowGeometry(store, {900, 600, true}).result();
  EXPECT_EQ(store.values[kWindowWidthKey], "900");
  EXPECT_EQ(store.values[kWindowHeightKey], "600");
  EXPECT_EQ(store.values[kWindowMaximizedKey], "true");
  EXPECT_EQ(restoredWindowGeometry(store, MonitorSize{1920, 1080}), (WindowGeometry{900, 600, true}));

  store.failWrites = true;
  // A failing store surfaces as a runtime_error from the task's result.
  EXPECT_THROW(storeWindowGeometry(store, {900, 600, false}).result(), std::runtime_error);
}

}  // namespace
}  // namespace tolva
