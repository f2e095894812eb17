/*
 * Checks that a ThemeController starts light with the light default colour, notifies listeners
 * once per real change of mode or resolved colour, and uses the mode's default when no colour is
 * given.
 */
#include <gtest/gtest.h>

#include "theme/theme_controller.h"

namespace tolva {
namespace {

TEST(ThemeController, StartsLightWithTheLightDefault) {
  ThemeController controller;
  EXPECT_EQ(controller.mode(), ThemeMode::light);
  EXPECT_EQ(controller.background(), Color::fromArgb(0xFFF8FAFC));
}

TEST(ThemeController, NotifiesOncePerChangeAndFallsBackToTheModeDefault) {
  ThemeController controller;
  int notifications = 0;
  controller.addListener([&] { ++notifications; });

  controller.apply(ThemeMode::dark, std::optional<Color>());
  EXPECT_EQ(controller.background(), Color::fromArgb(0xFF1B1E24));
  EXPECT_EQ(notifications, 1);

  // An explicit colour equal to the default that was already resolved counts as no change, so the
  // comparison is on the resulting colour, not on whether one was passed.
  controller.apply(ThemeMode::dark, Color::fromArgb(0xFF1B1E24));  // same mode and colour
  EXPECT_EQ(notifications, 1);

  controller.apply(ThemeMode::light, std::optional<Color>());
  EXPECT_EQ(controller.background(), Color::fromArgb(0xFFF8FAFC));
  EXPECT_EQ(notifications, 2);

  // A change in alpha alone is a real change and notifies.
  controller.apply(ThemeMode::light, Color::fromArgb(0x80F8FAFC));  // only alpha differs
  EXPECT_EQ(notifications, 3);
}

}  // namespace
}  // namespace tolva
