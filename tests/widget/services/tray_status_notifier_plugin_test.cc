// The tray plug-in on a private bus with a stand-in StatusNotifierWatcher,
// driven as a host would drive it.
#include "plugins/tray_status_notifier_plugin.h"

#include <gtest/gtest.h>

#include "channels/in_process_messenger.h"
#include "channels/method_channel.h"
#include "tray/tray_bootstrap.h"
#include "widget/services/private_session_bus.h"

namespace tolva {
namespace {

using testing_bus::PrivateSessionBus;
using testing_bus::runFor;
using testing_bus::runUntil;

// Introspection data for the one method the watcher object serves, taking the item's service
// string.
constexpr const char* kWatcherXml = R"xml(<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
 </interface>
</node>)xml";

// Records every RegisterStatusNotifierItem; can leave the bus and come back.
class StandInWatcher {
 public:
  // Registers the watcher interface at /StatusNotifierWatcher on the given connection at once,
  // while the well-known name is claimed only by arrive(). The vtable is static so it outlives the
  // registration, and this object is the user data, so it must outlive the registration it removes
  // in its destructor.
  explicit StandInWatcher(GDBusConnection* connection) : connection_(connection) {
    node_ = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer self) {
          const gchar* service = nullptr;
          g_variant_get(parameters, "(&s)", &service);
          // Each registration appends the service string and returns an empty reply.
          static_cast<StandInWatcher*>(self)->registered.push_back(service);
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher", node_->interfaces[0],
                                                      &vtable, this, nullptr, nullptr);
  }
  ~StandInWatcher() {
    leave();
    g_dbus_connection_unregister_object(connection_, registration_);
    g_dbus_node_info_unref(node_);
  }
  // Claims the watcher name on the test's connection and pumps the loop until the acquired
  // callback sets owned_, so the name is owned on the bus when arrive returns.
  void arrive() {
    owned_ = false;
    ownerId_ = g_bus_own_name_on_connection(
        connection_, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer self) { static_cast<StandInWatcher*>(self)->owned_ = true; },
        nullptr, this, nullptr);
    ASSERT_TRUE(runUntil([&] { return owned_; }));
  }
  // Giving up the name is what the plug-in sees as the watcher leaving; ownerId_ is reset so a
  // second leave, such as the destructor's, does nothing.
  void leave() {
    if (ownerId_) g_bus_unown_name(ownerId_);
    ownerId_ = 0;
  }
  std::vector<std::string> registered;

 private:
  GDBusConnection* connection_;
  GDBusNodeInfo* node_;
  guint registration_ = 0;
  guint ownerId_ = 0;
  bool owned_ = false;
};

// Turns each listener callback into a string so a test can compare the whole sequence; a left
// click that comes with a token records that token.
class RecordingListener : public TrayListener {
 public:
  void onTrayIconMouseDown(const std::string& activationToken) override {
    events.push_back(activationToken.empty() ? "left" : "left with " + activationToken);
  }
  void onTrayIconRightMouseDown() override { events.push_back("right"); }
  void onTrayMenuItemClick(const std::string& key) override { events.push_back("click " + key); }
  std::vector<std::string> events;
};

// Calls a method of the plug-in's objects the way a host does. The call is
// asynchronous because the plug-in answers on this thread's main loop.
GVariant* callItem(PrivateSessionBus& bus, StatusNotifierTrayPlugin& plugin, const char* path, const char* interface,
                   const char* method, GVariant* parameters, const char* replyType = nullptr) {
  // The callback writes into this Outcome, and the loop is pumped until it sets done.
  struct Outcome {
    bool done = false;
    GVariant* reply = nullptr;
    std::string error;
  } outcome;
  g_dbus_connection_call(
      bus.connection(), plugin.busName().c_str(), path, interface, method, parameters,
      replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* outcome = static_cast<Outcome*>(data);
        GError* error = nullptr;
        outcome->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (error) {
          outcome->error = error->message;
          g_error_free(error);
        }
        outcome->done = true;
      },
      &outcome);
  runUntil([&] { return outcome.done; });
  // A failed call records a test failure and returns null; callers own any non-null reply.
  if (!outcome.reply) ADD_FAILURE() << method << ": " << outcome.error;
  return outcome.reply;
}

bool nameOwned(PrivateSessionBus& bus, const std::string& name) {
  GVariant* reply = g_dbus_connection_call_sync(bus.connection(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name.c_str()),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

// Member order puts the watcher's object on the test's connection before the plug-in starts, but
// the watcher name is owned only once a test calls arrive.
struct TrayOnBus : ::testing::Test {
  PrivateSessionBus bus;
  StandInWatcher watcher{bus.connection()};
  StatusNotifierTrayPlugin plugin{bus.address()};
  RecordingListener listener;

  // Sets the dark icon and the menu from TrayService::menuFor, then pumps the loop until the
  // plug-in's bus name has an owner, which the later calls to the item depend on.
  void startWithMenu() {
    plugin.addListener(listener);
    plugin.setIcon(kTrayDarkIcon).result();
    plugin.setContextMenu(TrayService::menuFor()).result();
    ASSERT_TRUE(runUntil([&] { return nameOwned(bus, plugin.busName()); }));
  }
};

TEST_F(TrayOnBus, RegistersWithTheWatcherAndAgainWhenItReappears) {
  EXPECT_FALSE(plugin.hasHost());
  watcher.arrive();
  startWithMenu();
  // The registration names the plug-in's own bus name as the service.
  ASSERT_TRUE(runUntil([&] { return watcher.registered.size() == 1; }));
  EXPECT_EQ(watcher.registered[0], plugin.busName());
  EXPECT_TRUE(runUntil([&] { return plugin.hasHost(); })) << "the watcher took the item";

  watcher.leave();
  EXPECT_TRUE(runUntil([&] { return !plugin.hasHost(); })) << "no host shows the icon now";
  // A pause with no watcher on the bus before it returns.
  runFor(std::chrono::milliseconds(200));
  watcher.arrive();
  // When the name is owned again, the plug-in registers a second time.
  ASSERT_TRUE(runUntil([&] { return watcher.registered.size() == 2; })) << "a restarted watcher forgets its items";
  EXPECT_TRUE(runUntil([&] { return plugin.hasHost(); }));
}

TEST_F(TrayOnBus, WithoutAWatcherLogsOnceAndRegistersWhenOneStarts) {
  ::testing::internal::CaptureStdout();
  startWithMenu();
  // Starts with no watcher owning the name; the captured output must be exactly one line, even
  // after the watcher arrives and leaves again.
  runFor(std::chrono::milliseconds(200));
  watcher.arrive();
  ASSERT_TRUE(runUntil([&] { return watcher.registered.size() == 1; }));
  watcher.leave();
  runFor(std::chrono::milliseconds(200));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "[tray] no StatusNotifierWatcher on the session bus; the tray icon appears when one starts\n");
}

TEST_F(TrayOnBus, GetLayoutListsTheThreeEntriesWithTheirLabels) {
  startWithMenu();
  // GetLayout(0, -1, []) asks for the whole tree below the root with all properties; the reply is
  // a revision number and the root, whose third field holds the children as boxed variants.
  GVariant* reply = callItem(bus, plugin, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                             g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), "(u(ia{sv}av))");
  ASSERT_NE(reply, nullptr);
  GVariant* layout = g_variant_get_child_value(reply, 1);
  GVariant* children = g_variant_get_child_value(layout, 2);
  std::vector<std::pair<int, std::string>> items;
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant* properties = nullptr;
    // Each child is (id, properties, children); the grandchildren are skipped, and an item without
    // a label keeps an empty string.
    g_variant_get(child, "(i@a{sv}av)", &id, &properties, nullptr);
    const gchar* label = "";
    g_variant_lookup(properties, "label", "&s", &label);
    items.emplace_back(id, label);
    g_variant_unref(properties);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(layout);
  g_variant_unref(reply);
  EXPECT_EQ(items, (std::vector<std::pair<int, std::string>>{
                       {1, "Show Tolva AI"}, {2, "Install Tolva MCP\u2026"}, {3, "Quit Tolva AI"}}));
}

TEST_F(TrayOnBus, HostRequestsBecomeTrayEvents) {
  startWithMenu();
  auto call = [&](const char* path, const char* interface, const char* method, GVariant* parameters) {
    if (GVariant* reply = callItem(bus, plugin, path, interface, method, parameters)) g_variant_unref(reply);
  };
  call("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 10, 10));
  call("/StatusNotifierItem", "org.kde.StatusNotifierItem", "ContextMenu", g_variant_new("(ii)", 10, 10));
  // A click on item 3 becomes click quit, while the hover on 1 and the click on unknown id 42 add
  // nothing, as the expected list shows.
  call("/MenuBar", "com.canonical.dbusmenu", "Event", g_variant_new("(isvu)", 3, "clicked", g_variant_new_int32(0), 0u));
  call("/MenuBar", "com.canonical.dbusmenu", "Event", g_variant_new("(isvu)", 1, "hovered", g_variant_new_int32(0), 0u));
  call("/MenuBar", "com.canonical.dbusmenu", "Event", g_variant_new("(isvu)", 42, "clicked", g_variant_new_int32(0), 0u));
  // A host's token goes with the next activation only.
  call("/StatusNotifierItem", "org.kde.StatusNotifierItem", "ProvideXdgActivationToken", g_variant_new("(s)", "tok"));
  call("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 10, 10));
  // The second Activate has no token left, so it records a plain left.
  call("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 10, 10));
  EXPECT_EQ(listener.events, (std::vector<std::string>{"left", "right", "click quit", "left with tok", "left"}));
}

TEST_F(TrayOnBus, TheIconTravelsAsArgbPixmaps) {
  startWithMenu();
  GVariant* reply = callItem(bus, plugin, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                             g_variant_new("(ss)", "org.kde.StatusNotifierItem", "IconPixmap"), "(v)");
  ASSERT_NE(reply, nullptr);
  GVariant* boxed = g_variant_get_child_value(reply, 0);
  GVariant* pixmaps = g_variant_get_variant(boxed);
  ASSERT_GE(g_variant_n_children(pixmaps), 1u);
  gint32 width = 0, height = 0;
  GVariant* bytes = nullptr;
  // Takes the last pixmap in the list, which must be 64 pixels wide.
  g_variant_get_child(pixmaps, g_variant_n_children(pixmaps) - 1, "(ii@ay)", &width, &height, &bytes);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(static_cast<gint32>(g_variant_n_children(bytes)), width * height * 4);
  // The dark taskbar's icon is light ink: the ring's opaque pixels are
  // A=255, R=G=B near 0xF3 in ARGB order.
  gsize size = 0;
  auto* data = static_cast<const guint8*>(g_variant_get_fixed_array(bytes, &size, 1));
  bool sawOpaqueLightInk = false;
  // Steps through whole pixels, alpha byte first, and needs at least one exact match of the
  // expected opaque colour.
  for (gsize i = 0; i + 3 < size; i += 4) {
    if (data[i] == 255 && data[i + 1] == 0xF3 && data[i + 2] == 0xF4 && data[i + 3] == 0xF6) sawOpaqueLightInk = true;
  }
  EXPECT_TRUE(sawOpaqueLightInk);
  g_variant_unref(bytes);
  g_variant_unref(pixmaps);
  g_variant_unref(boxed);
  g_variant_unref(reply);

  // The same icon by name and folder, for hosts that do not read pixmaps.
  auto property = [&](const char* name) {
    GVariant* got = callItem(bus, plugin, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                             g_variant_new("(ss)", "org.kde.StatusNotifierItem", name), "(v)");
    // Returns an empty string when the property call fails.
    if (!got) return std::string();
    GVariant* value = nullptr;
    g_variant_get(got, "(v)", &value);
    std::string text = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    g_variant_unref(got);
    return text;
  };
  std::string folder = property("IconThemePath");
  EXPECT_EQ(property("IconName"), "tray_icon_macos_dark");
  // IconThemePath must name a folder that really holds the PNG named by IconName.
  EXPECT_TRUE(g_file_test((folder + "/tray_icon_macos_dark.png").c_str(), G_FILE_TEST_IS_REGULAR)) << folder;
}

TEST(StatusNotifierTrayPlugin, MissingAssetsFailSetIcon) {
  // The three paths are a missing asset and two that climb out of the asset folder with ..; each
  // must make setIcon throw.
  StatusNotifierTrayPlugin plugin("unix:path=/nonexistent/bus");
  EXPECT_THROW(plugin.setIcon("assets/no_such_icon.png").result(), std::runtime_error);
  EXPECT_THROW(plugin.setIcon("../etc/passwd").result(), std::runtime_error);
  EXPECT_THROW(plugin.setIcon("assets/../CMakeLists.txt").result(), std::runtime_error);
}

TEST(StatusNotifierTrayPlugin, WithoutABusLogsOnceAndKeepsWorking) {
  StatusNotifierTrayPlugin plugin("unix:path=/nonexistent/bus");
  RecordingListener listener;
  ::testing::internal::CaptureStdout();
  plugin.addListener(listener);
  // With no bus reachable, setIcon and setContextMenu still succeed, and only one log line
  // appears.
  EXPECT_NO_THROW(plugin.setIcon(kTrayLightIcon).result());
  EXPECT_NO_THROW(plugin.setContextMenu(TrayService::menuFor()).result());
  runFor(std::chrono::milliseconds(300));
  std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.rfind("[tray] no session bus, the tray icon is not shown: ", 0), 0u) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// The whole chain: a host's click on "Quit Tolva AI" reaches the runner's
// "tolva/window" channel as "quit".
TEST_F(TrayOnBus, QuitFromTheMenuReachesTheWindowChannel) {
  watcher.arrive();
  InProcessMessengerPair pair;
  std::vector<std::string> windowCalls;
  // The runner-side handler records each method name the library side sends on the window channel
  // and replies with success.
  MethodChannel window(pair.runnerSide(), kWindowChannel);
  window.setMethodCallHandler([&](const MethodCall& call) {
    windowCalls.push_back(call.method);
    return MethodReply::success();
  });
  NativeWindowController controller(pair.librarySide());
  TrayService service(controller, nullptr);
  SystemThemeChannel themeChannel(pair.librarySide());
  TrayBootstrap bootstrap(service, themeChannel, &plugin);
  // No icon or menu is set directly here, so the registration waited for below has to come from
  // the bootstrap's initialisation.
  bootstrap.initialize().result();
  ASSERT_TRUE(runUntil([&] { return watcher.registered.size() == 1; }));

  // Clicking item 3 and then activating the icon must reach the window channel as quit and then
  // show, in that order.
  GVariant* reply = callItem(bus, plugin, "/MenuBar", "com.canonical.dbusmenu", "Event",
                             g_variant_new("(isvu)", 3, "clicked", g_variant_new_int32(0), 0u));
  if (reply) g_variant_unref(reply);
  reply = callItem(bus, plugin, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                   g_variant_new("(ii)", 0, 0));
  if (reply) g_variant_unref(reply);
  EXPECT_EQ(windowCalls, (std::vector<std::string>{"quit", "show"}));
}

}  // namespace
}  // namespace tolva
