// The activation tokens that let the window come forward: where they are
// read from, and presenting a hidden window with one.
#include "window_activation.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

// Builds an a{sv} dictionary from key and value pairs; g_variant_ref_sink turns the floating
// result into a reference the caller must release with g_variant_unref.
GVariant* platformData(std::initializer_list<std::pair<const char*, GVariant*>> entries) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  // The {sv} format takes each floating value into the dictionary, so the values need no unref of
  // their own.
  for (const auto& [key, value] : entries) g_variant_builder_add(&builder, "{sv}", key, value);
  return g_variant_ref_sink(g_variant_builder_end(&builder));
}

TEST(WindowActivationTest, TheTokenComesFromThePlatformData) {
  struct Case {
    GVariant* data;
    std::string token;
  } cases[] = {
      {platformData({{"activation-token", g_variant_new_string("wl")},
                     {"desktop-startup-id", g_variant_new_string("x_TIME5")}}),
       "wl"},
      {platformData({{"desktop-startup-id", g_variant_new_string("x_TIME5")}}), "x_TIME5"},
      {platformData({{"activation-token", g_variant_new_string("")},
                     {"desktop-startup-id", g_variant_new_string("x_TIME5")}}),
       "x_TIME5"},
      {platformData({{"activation-token", g_variant_new_int32(3)}}), ""},
      {platformData({{"cwd", g_variant_new_bytestring("/home")}}), ""},
      {g_variant_ref_sink(g_variant_new_string("not a dictionary")), ""},
  };
  // Precedence as the cases show: a non-empty activation-token string wins over
  // desktop-startup-id, an empty one falls back to it, a non-string token or missing keys give an
  // empty string, and so do data that is not a dictionary and a null pointer.
  for (const Case& c : cases) {
    EXPECT_EQ(activationTokenFrom(c.data), c.token) << g_variant_print(c.data, TRUE);
    g_variant_unref(c.data);
  }
  EXPECT_EQ(activationTokenFrom(nullptr), "");
}

TEST(WindowActivationTest, TheTimestampIsReadFromAnX11StartupId) {
  // The timestamp is the digits after the last _TIME, so a_TIME1_TIME7 gives 7; no digits,
  // trailing non-digits, or a value above the guint32 range, as in x_TIME99999999999, give
  // GDK_CURRENT_TIME.
  const std::pair<const char*, guint32> cases[] = {
      {"gnome-shell-1234-host-tolva-1_TIME98765", 98765u},
      {"_TIME42", 42u},
      {"a_TIME1_TIME7", 7u},
      {"wayland-token-without-time", GDK_CURRENT_TIME},
      {"x_TIME", GDK_CURRENT_TIME},
      {"x_TIME12ab", GDK_CURRENT_TIME},
      {"x_TIME99999999999", GDK_CURRENT_TIME},
      {"", GDK_CURRENT_TIME},
  };
  for (const auto& [id, time] : cases) EXPECT_EQ(startupIdTimestamp(id), time) << id;
}

TEST(WindowActivationTest, AWaylandLaunchersTokenIsTakenOutOfTheEnvironment) {
  g_setenv("XDG_ACTIVATION_TOKEN", "wl-token", TRUE);
  EXPECT_EQ(takeActivationTokenFromEnvironment(), "wl-token");
  // Taking the token also unsets XDG_ACTIVATION_TOKEN, so a second call returns an empty string.
  EXPECT_EQ(g_getenv("XDG_ACTIVATION_TOKEN"), nullptr) << "the program's children must not take it";
  EXPECT_EQ(takeActivationTokenFromEnvironment(), "");
}

TEST(WindowActivationTest, AHiddenWindowIsShownWithOrWithoutAToken) {
  testing::ensureGtkmm();
  Gtk::Window window;
  // Each round hides the window first, so presentWindow has to map it again whether the token is
  // empty, carries a _TIME value, or has none.
  for (const char* token : {"", "launcher-1_TIME1234", "_TIME55", "opaque-token"}) {
    window.present();
    testing::pumpEvents();
    window.set_visible(false);
    testing::pumpEvents();
    presentWindow(window, token);
    testing::pumpEvents();
    EXPECT_TRUE(window.get_visible()) << token;
    EXPECT_TRUE(window.get_mapped()) << token;
  }
}

}  // namespace
}  // namespace tolva
