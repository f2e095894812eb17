/*
 * Tests the theme channel handler, which takes "setTheme" calls with a "mode" and an optional
 * "background" and paints the window through a WindowAppearance: background first, then the dark
 * or light variant. The fake window logs each call as text into state shared with the test, so
 * both order and colour values can be checked. The last test drives the GTK appearance itself,
 * checking the prefer-dark setting and that a destroyed window is forgotten.
 */
#include "channels/theme_channel_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "channels/gtk_window_appearance.h"
#include "channels/in_process_messenger.h"

namespace tolva {
namespace {

// This state lives in the fixture rather than in the fake, so the test can keep reading it after
// the handler has taken ownership of the window.
struct FakeWindowState {
  bool exists = true;
  std::vector<std::string> calls;
};

class FakeWindow : public WindowAppearance {
 public:
  explicit FakeWindow(FakeWindowState& state) : state_(state) {}
  bool exists() const override { return state_.exists; }
  void setDark(bool dark) override { state_.calls.push_back(dark ? "dark" : "light"); }
  // Logs components scaled back to 0–255 with %g. For example, 27/255 prints as "27", while a
  // fraction such as 12.5 prints with its decimals.
  void setBackground(const RgbColor& color) override {
    char text[128];
    std::snprintf(text, sizeof text, "%g,%g,%g", color.red * 255, color.green * 255, color.blue * 255);
    state_.calls.push_back(text);
  }

 private:
  FakeWindowState& state_;
};

class ThemeChannelHandlerTest : public testing::Test {
 protected:
  // install() already paints the default, so the log is cleared for each test to see only its own
  // calls.
  ThemeChannelHandlerTest() {
    handler.install();
    window.calls.clear();
  }
  Value call(Value arguments, const std::string& method = "setTheme") {
    auto task = library.invoke(method, std::move(arguments));
    return task.result();
  }

  InProcessMessengerPair messengers;
  FakeWindowState window;
  // Initialised after messengers and window, which it refers to.
  ThemeChannelHandler handler{messengers.runnerSide(), std::make_unique<FakeWindow>(window)};
  MethodChannel library{messengers.librarySide(), "com.corvane.tolva/theme"};
};

// Constructing the handler paints nothing. install() paints the light default, background first
// and then the variant.
TEST(ThemeChannelHandler, InstallPaintsTheLightDefaultBeforeTheLibraryAsks) {
  InProcessMessengerPair messengers;
  FakeWindowState window;
  ThemeChannelHandler handler{messengers.runnerSide(), std::make_unique<FakeWindow>(window)};
  EXPECT_TRUE(window.calls.empty());
  handler.install();
  EXPECT_THAT(window.calls, testing::ElementsAre("248,250,252", "light"));
}

TEST_F(ThemeChannelHandlerTest, AppliesTheParsedColourAndVariant) {
  EXPECT_TRUE(call(ValueMap{{"mode", "dark"}, {"background", "rgb(10, 20, 30)"}}).isNull());
  EXPECT_THAT(window.calls, testing::ElementsAre("10,20,30", "dark"));
}

// Empty, missing, alpha-form and non-string backgrounds all fall back to the mode's default:
// 27,30,36 for dark and 248,250,252 for light.
TEST_F(ThemeChannelHandlerTest, FallsBackToTheModeDefaultColour) {
  call(ValueMap{{"mode", "dark"}, {"background", ""}});
  call(ValueMap{{"mode", "light"}});
  call(ValueMap{{"mode", "light"}, {"background", "#abcd"}});  // alpha forms are the library's only
  call(ValueMap{{"mode", "dark"}, {"background", 7}});
  EXPECT_THAT(window.calls, testing::ElementsAre("27,30,36", "dark", "248,250,252", "light", "248,250,252", "light",
                                                 "27,30,36", "dark"));
}

// The mode must be exactly "light" or "dark", so case and leading space count. A non-string mode
// or a non-map argument also fails. The details carry the given mode, or null when none can be
// read, and nothing is painted.
TEST_F(ThemeChannelHandlerTest, BadModeIsAnErrorCarryingTheGivenMode) {
  struct Case {
    Value arguments, details;
  };
  for (const Case& c : {Case{ValueMap{{"mode", "Dark"}}, Value("Dark")}, Case{ValueMap{{"mode", " dark"}}, Value(" dark")},
                        Case{ValueMap{{"mode", 1}}, Value(1)}, Case{ValueMap{}, Value()}, Case{Value("dark"), Value()}}) {
    try {
      call(c.arguments);
      ADD_FAILURE() << "no error for " << c.arguments.debugString();
    } catch (const PlatformException& error) {
      EXPECT_EQ(error.code, "bad_mode");
      EXPECT_EQ(error.message, "setTheme requires a 'mode' of 'light' or 'dark'");
      EXPECT_EQ(error.details, c.details);
    }
  }
  EXPECT_TRUE(window.calls.empty());
}

TEST_F(ThemeChannelHandlerTest, OtherMethodsAreNotImplemented) {
  EXPECT_THROW(call(Value(), "setAppearance"), MissingPluginException);
}

// Once the window is gone, every call returns null, including a bad mode and an unknown method.
TEST_F(ThemeChannelHandlerTest, AfterTheWindowIsGoneEveryCallSucceedsAndDoesNothing) {
  window.exists = false;
  EXPECT_TRUE(call(ValueMap{{"mode", "dark"}}).isNull());
  EXPECT_TRUE(call(ValueMap{{"mode", "Dark"}}).isNull());
  EXPECT_TRUE(call(Value(), "anything").isNull());
  EXPECT_TRUE(window.calls.empty());
}

TEST(GtkWindowAppearance, SetsTheDarkVariantAndForgetsADestroyedWindow) {
  GtkWidget* window = gtk_window_new();
  // Sinking the floating reference gives the test its own hold on the window until it unrefs it
  // after destroying it.
  g_object_ref_sink(window);
  GtkWindowAppearance appearance(GTK_WINDOW(window));
  auto stillExists = weakWindowExists(GTK_WINDOW(window));
  EXPECT_TRUE(gtk_widget_has_css_class(window, GtkWindowAppearance::kCssClass));

  GtkSettings* settings = gtk_settings_get_for_display(gtk_widget_get_display(window));
  appearance.setDark(true);
  appearance.setBackground({2.0, -1.0, std::nan(""), 1});  // unclamped input must not upset GTK
  gboolean dark = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
  EXPECT_TRUE(dark);
  appearance.setDark(false);
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
  EXPECT_FALSE(dark);

  EXPECT_TRUE(appearance.exists());
  EXPECT_TRUE(stillExists());
  // After destruction, both the appearance and the weak check report the window gone, and the
  // later calls must not touch it.
  gtk_window_destroy(GTK_WINDOW(window));
  g_object_unref(window);
  EXPECT_FALSE(appearance.exists());
  EXPECT_FALSE(stillExists());
  appearance.setDark(true);
  appearance.setBackground({0, 0, 0, 1});
}

}  // namespace
}  // namespace tolva
