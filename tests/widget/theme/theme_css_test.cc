/*
 * Generates theme CSS for the dark and light modes and loads it into a real GTK CSS provider, so
 * any text GTK cannot parse fails the test. It also checks the colour definitions each theme must
 * carry and that the surface colour set on the controller reaches only the active dark theme.
 */
#include "theme/gtk/theme_css.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace tolva {
namespace {

using testing::HasSubstr;

// Each parsing-error signal records a gtest failure with GTK's message and increments the int
// passed as user data.
void countParsingError(GtkCssProvider*, GtkCssSection* section, const GError* error, gpointer count) {
  ADD_FAILURE() << "CSS error: " << error->message;
  ++*static_cast<int*>(count);
}

// A fresh provider per call keeps the counts separate. Loading parses synchronously, so every
// error is counted before the provider is released.
int parsingErrors(const std::string& css) {
  GtkCssProvider* provider = gtk_css_provider_new();
  int errors = 0;
  g_signal_connect(provider, "parsing-error", G_CALLBACK(countParsingError), &errors);
  gtk_css_provider_load_from_data(provider, css.c_str(), -1);
  g_object_unref(provider);
  return errors;
}

TEST(ThemeCss, BothThemesParseAndCarryTheirSurfaceAndWarningColours) {
  ThemeController controller;
  // Applying dark mode with a given surface puts that exact colour into the dark CSS.
  controller.apply(ThemeMode::dark, Color::fromArgb(0xFF1B1E24));

  std::string dark = themeCss(themeData(ThemeMode::dark, controller));
  EXPECT_EQ(parsingErrors(dark), 0);
  EXPECT_THAT(dark, HasSubstr("@define-color tolva_surface " + Color::fromArgb(0xFF1B1E24).css() + ";"));
  EXPECT_THAT(dark, HasSubstr("@define-color tolva_warning " + Color::fromArgb(0xFFFBBF24).css() + ";"));
  EXPECT_THAT(dark, HasSubstr("200ms"));

  std::string light = themeCss(themeData(ThemeMode::light, controller));
  EXPECT_EQ(parsingErrors(light), 0);
  EXPECT_THAT(light, HasSubstr("@define-color tolva_warning " + Color::fromArgb(0xFFB45309).css() + ";"));
  // The light theme is not on screen, so it keeps its derived surface.
  EXPECT_THAT(light, testing::Not(HasSubstr("@define-color tolva_surface " + Color::fromArgb(0xFF1B1E24).css())));
}

// An alpha byte of zero must still produce a colour GTK accepts.
TEST(ThemeCss, TranslucentPageBackgroundsStayValidCss) {
  ThemeController controller;
  controller.apply(ThemeMode::light, Color::fromArgb(0x00AABBCC));
  EXPECT_EQ(parsingErrors(themeCss(themeData(ThemeMode::light, controller))), 0);
}

}  // namespace
}  // namespace tolva
