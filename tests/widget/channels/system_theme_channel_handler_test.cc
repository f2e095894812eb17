/*
 * Tests the system theme channel and the portal-backed colour scheme it reads from. The handler
 * answers "getTaskbarTheme" with the scheme's mode. When the scheme's listener fires, it sends
 * "taskbarThemeChanged" to the library side, but only while the window-exists callback returns
 * true. PortalColorScheme runs against a private bus on which a second connection owns the
 * portal's well-known name and serves Settings.Read. The scheme answers "light" at once, reads the
 * portal once the main loop runs, follows SettingChanged only from the portal, and falls back to
 * the desktop interface setting when no portal answers.
 */
#include "channels/system_theme_channel_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "channels/in_process_messenger.h"
#include "channels/portal_color_scheme.h"
#include "widget/channels/private_session_bus.h"

namespace tolva {
namespace {

using testing::ElementsAre;
using testing_support::PrivateSessionBus;
using testing_support::spinFor;
using testing_support::spinUntil;

// Starts in "light". change() stores the new mode before firing the listener, so a listener that
// calls mode() sees the new value.
class FakeColorScheme : public SystemColorScheme {
 public:
  std::string mode() const override { return mode_; }
  void setChangeListener(std::function<void()> listener) override { listener_ = std::move(listener); }
  void change(std::string mode) {
    mode_ = std::move(mode);
    if (listener_) listener_();
  }

 private:
  std::string mode_ = "light";
  std::function<void()> listener_;
};

class SystemThemeChannelHandlerTest : public testing::Test {
 protected:
  // The handler takes ownership of the scheme, so the raw pointer is kept first for tests to drive
  // changes. The window check reads the fixture's flag on every call, which lets a test flip it
  // later.
  SystemThemeChannelHandlerTest() {
    auto owned = std::make_unique<FakeColorScheme>();
    scheme = owned.get();
    handler = std::make_unique<SystemThemeChannelHandler>(messengers.runnerSide(), std::move(owned),
                                                          [this] { return windowExists; });
    handler->install();
    // The library side records each announcement as the method name followed by its arguments'
    // debug string, and replies with success.
    library.setMethodCallHandler([this](const MethodCall& call) {
      announced.push_back(call.method + " " + call.arguments.debugString());
      return MethodReply::success();
    });
  }
  Value ask(const std::string& method = "getTaskbarTheme") {
    auto task = library.invoke(method);
    return task.result();
  }

  // Members are built in declaration order, so the messenger pair exists before the handler and
  // library channel that use it, and it is destroyed after them.
  InProcessMessengerPair messengers;
  FakeColorScheme* scheme = nullptr;
  bool windowExists = true;
  std::unique_ptr<SystemThemeChannelHandler> handler;
  MethodChannel library{messengers.librarySide(), "tolva/system_theme"};
  std::vector<std::string> announced;
};

TEST_F(SystemThemeChannelHandlerTest, AnswersTheCurrentModeAndAnnouncesChanges) {
  EXPECT_EQ(ask(), Value("light"));
  scheme->change("dark");
  EXPECT_EQ(ask(), Value("dark"));
  // Only the change is announced; the answers to questions announce nothing.
  EXPECT_THAT(announced, ElementsAre(R"(taskbarThemeChanged {"mode":"dark"})"));
  EXPECT_THROW(ask("getMenuBarTheme"), MissingPluginException);
}

// A change made while the window is gone is not announced, yet the new mode is still stored and
// answered.
TEST_F(SystemThemeChannelHandlerTest, AnnouncesNothingOnceTheWindowOrHandlerIsGone) {
  windowExists = false;
  scheme->change("dark");
  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(ask(), Value("dark"));  // the question is still answered

  windowExists = true;
  // Destroying the handler unregisters it, so the channel then reports the method as not
  // implemented.
  handler.reset();
  EXPECT_THROW(ask(), MissingPluginException);
}

// A stand-in for the desktop portal's Settings interface, on its own
// connection, answering "color-scheme" with the nested variant that this
// Debian's portal sends.
class StandInPortal {
 public:
  // Registers the Settings object on this connection, then requests the portal's well-known name,
  // so that calls and matches addressed to the portal reach this connection.
  explicit StandInPortal(GDBusConnection* connection, guint32 colorScheme)
      : connection_(connection), colorScheme_(colorScheme) {
    static const char* kXml =
        "<node><interface name='org.freedesktop.portal.Settings'>"
        "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='v' direction='out'/></method>"
        "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
        "</interface></node>";
    info_ = g_dbus_node_info_new_for_xml(kXml, nullptr);
    // Only the method callback is set; no properties are served.
    static const GDBusInterfaceVTable vtable = {onMethodCall, nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(connection, "/org/freedesktop/portal/desktop",
                                                      info_->interfaces[0], &vtable, this, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        nullptr);
    // The RequestName reply is awaited but not inspected.
    g_variant_unref(reply);
  }
  // Unregisters the object before freeing the node info that its interface came from.
  ~StandInPortal() {
    g_dbus_connection_unregister_object(connection_, registration_);
    g_dbus_node_info_unref(info_);
  }

  // Emitted from `sender`, broadcast, or to `destination` when given.
  static void emitChange(GDBusConnection* sender, guint32 colorScheme, const char* destination = nullptr) {
    // The signal's value is a uint32 in a single variant, unlike the doubly wrapped Read reply.
    // The flush sends it out before the test starts spinning.
    g_dbus_connection_emit_signal(
        sender, destination, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged",
        g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(colorScheme)),
        nullptr);
    g_dbus_connection_flush_sync(sender, nullptr, nullptr);
  }

  // Counts the Read calls served, so tests can check that the portal is asked just once.
  int reads = 0;

 private:
  // Only appearance/color-scheme is known; any other key gets a NotFound D-Bus error. The uint32
  // is wrapped in a variant inside the (v) out argument, so it arrives as a variant within a
  // variant.
  static void onMethodCall(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<StandInPortal*>(data);
    ++self->reads;
    const char* group = nullptr;
    const char* key = nullptr;
    g_variant_get(parameters, "(&s&s)", &group, &key);
    if (g_str_equal(group, "org.freedesktop.appearance") && g_str_equal(key, "color-scheme")) {
      GVariant* nested = g_variant_new_variant(g_variant_new_uint32(self->colorScheme_));
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", nested));
    } else {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound", "unknown");
    }
  }

  GDBusConnection* connection_;
  guint32 colorScheme_;
  GDBusNodeInfo* info_ = nullptr;
  guint registration_ = 0;
};

// Each test gets its own bus, started with the fixture and torn down with it.
class PortalColorSchemeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Keeps the desktop's real settings out of the fallback, and the test's
    // writes out of the desktop's.
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  }
  PrivateSessionBus bus;
};

// The portal answers 1, which the scheme reads as "dark". The listener fires once for that change,
// and Read is called once.
TEST_F(PortalColorSchemeTest, ReadsThePortalAndFollowsItsChanges) {
  StandInPortal portal(bus.connect(), 1);
  PortalColorScheme scheme(bus.connect());
  int changes = 0;
  scheme.setChangeListener([&] { ++changes; });
  EXPECT_EQ(scheme.mode(), "light");  // answered at once, before the portal replied
  ASSERT_TRUE(spinUntil([&] { return scheme.mode() == "dark"; }));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(portal.reads, 1);
}

// Start-up's own steps (the home page's load) go first: the portal is
// asked once the main loop runs, and not at all by a scheme gone by then.
TEST_F(PortalColorSchemeTest, AsksThePortalOnlyOnceTheMainLoopRuns) {
  // The scheme created and destroyed before the loop runs never reads. After the survivor's answer
  // and a further 100 ms, reads still stands at one.
  StandInPortal portal(bus.connect(), 1);
  { PortalColorScheme gone(bus.connect()); }
  PortalColorScheme scheme(bus.connect());
  ASSERT_TRUE(spinUntil([&] { return scheme.mode() == "dark"; }));
  spinFor(std::chrono::milliseconds(100));
  EXPECT_EQ(portal.reads, 1);
}

TEST_F(PortalColorSchemeTest, IgnoresChangesFromPeersOtherThanThePortal) {
  GDBusConnection* portalConnection = bus.connect();
  StandInPortal portal(portalConnection, 1);
  GDBusConnection* schemeConnection = bus.connect();
  PortalColorScheme scheme(schemeConnection);
  ASSERT_TRUE(spinUntil([&] { return scheme.mode() == "dark"; }));
  std::vector<std::string> seen;
  scheme.setChangeListener([&] { seen.push_back(scheme.mode()); });

  GDBusConnection* impostor = bus.connect();
  // The impostor's message sent straight to the scheme and its broadcast are both ignored, because
  // neither comes from the portal.
  StandInPortal::emitChange(impostor, 0, g_dbus_connection_get_unique_name(schemeConnection));
  StandInPortal::emitChange(impostor, 0);
  // The portal's 1 repeats the current dark and fires nothing. Its 2 turns the mode light, which
  // is the only change seen.
  StandInPortal::emitChange(portalConnection, 1);
  StandInPortal::emitChange(portalConnection, 2);
  ASSERT_TRUE(spinUntil([&] { return !seen.empty(); }));
  spinFor(std::chrono::milliseconds(100));
  EXPECT_THAT(seen, ElementsAre("light"));
}

// This bus has no portal, so the read fails and the desktop interface's "color-scheme" key
// decides: "prefer-dark" gives dark and "default" gives light. A change to the key fires the
// listener.
TEST_F(PortalColorSchemeTest, WithoutAPortalTheGnomeSettingDecides) {
  GSettings* settings = g_settings_new("org.gnome.desktop.interface");
  g_settings_set_string(settings, "color-scheme", "prefer-dark");
  {
    PortalColorScheme scheme(bus.connect());
    EXPECT_EQ(scheme.mode(), "dark");
    int changes = 0;
    scheme.setChangeListener([&] { ++changes; });
    g_settings_set_string(settings, "color-scheme", "default");
    ASSERT_TRUE(spinUntil([&] { return changes == 1; }));
    EXPECT_EQ(scheme.mode(), "light");
    spinFor(std::chrono::milliseconds(100));  // the failed portal read changes nothing
    EXPECT_EQ(scheme.mode(), "light");
  }
  // Resetting the key lets later tests start from the default in the memory backend chosen for the
  // suite.
  g_settings_reset(settings, "color-scheme");
  g_object_unref(settings);
}

TEST_F(PortalColorSchemeTest, WithoutABusTheFallbackAnswers) {
  // With no bus there is no portal to ask, and the fallback's answer here is light.
  PortalColorScheme scheme(nullptr);
  EXPECT_EQ(scheme.mode(), "light");
}

}  // namespace
}  // namespace tolva
