// The notifications plug-in against python-dbusmock's notification daemon
// on a private bus.
#include "plugins/notifications_dbus_plugin.h"

#include <gtest/gtest.h>

#include "notifications/local_notification_presenter.h"
#include "widget/services/private_session_bus.h"

namespace tolva {
namespace {

using testing_bus::PrivateSessionBus;
using testing_bus::runFor;
using testing_bus::runUntil;

// Bus name and object path of the notification daemon the fixture spawns; GetCalls and EmitSignal
// go to this same object through the mock's own interface.
constexpr const char* kDaemon = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// The Notify arguments the tests inspect; desktopEntry comes from the hints dictionary.
struct NotifyCall {
  std::string appName, icon, summary, body;
  std::vector<std::string> actions;
  std::string desktopEntry;
};

// Reads the mock daemon's call log through GetCalls, each entry a (tsav) of timestamp, method name
// and arguments boxed as variants. Only Notify calls are kept, in call order: arguments 0, 2, 3,
// 4, 5 and 6 are app name, icon, summary, body, action list and hints, while the replaced id and
// the timeout are skipped. A failed GetCalls call gives an empty list.
std::vector<NotifyCall> notifyCalls(PrivateSessionBus& bus) {
  GVariant* reply = g_dbus_connection_call_sync(bus.connection(), kDaemon, kPath, "org.freedesktop.DBus.Mock",
                                                "GetCalls", nullptr, G_VARIANT_TYPE("(a(tsav))"),
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  std::vector<NotifyCall> calls;
  if (!reply) return calls;
  GVariant* list = g_variant_get_child_value(reply, 0);
  for (gsize i = 0; i < g_variant_n_children(list); ++i) {
    const gchar* method = nullptr;
    GVariant* args = nullptr;
    // &s borrows the method string from list, while @av gives args its own reference, released
    // below for every entry whether or not it is a Notify.
    g_variant_get_child(list, i, "(t&s@av)", nullptr, &method, &args);
    if (g_strcmp0(method, "Notify") == 0) {
      // Unboxes argument n from its variant wrapper; the caller owns the returned value.
      auto arg = [&](gsize n) {
        GVariant* boxed = g_variant_get_child_value(args, n);
        GVariant* value = g_variant_get_variant(boxed);
        g_variant_unref(boxed);
        return value;
      };
      NotifyCall call;
      GVariant* v = arg(0); call.appName = g_variant_get_string(v, nullptr); g_variant_unref(v);
      v = arg(2); call.icon = g_variant_get_string(v, nullptr); g_variant_unref(v);
      v = arg(3); call.summary = g_variant_get_string(v, nullptr); g_variant_unref(v);
      v = arg(4); call.body = g_variant_get_string(v, nullptr); g_variant_unref(v);
      v = arg(5);
      for (gsize a = 0; a < g_variant_n_children(v); ++a) {
        GVariant* action = g_variant_get_child_value(v, a);
        call.actions.push_back(g_variant_get_string(action, nullptr));
        g_variant_unref(action);
      }
      g_variant_unref(v);
      v = arg(6);
      const gchar* entry = nullptr;
      if (g_variant_lookup(v, "desktop-entry", "&s", &entry)) call.desktopEntry = entry;
      g_variant_unref(v);
      calls.push_back(call);
    }
    g_variant_unref(args);
  }
  g_variant_unref(list);
  g_variant_unref(reply);
  return calls;
}

// Makes the mock daemon emit a signal, so it comes from the daemon's name.
void daemonEmits(PrivateSessionBus& bus, const char* name, GVariant* args) {
  // Sinking makes the unref below release a freshly built tuple, and leaves a tuple the caller
  // already holds at its old count.
  g_variant_ref_sink(args);
  std::string signature = g_variant_get_type_string(args);
  // EmitSignal takes the signature without the tuple's parentheses and the arguments as an array
  // of variants, so the tuple is unpacked item by item.
  signature = signature.substr(1, signature.size() - 2);  // "(us)" -> "us"
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("av"));
  for (gsize i = 0; i < g_variant_n_children(args); ++i) {
    GVariant* item = g_variant_get_child_value(args, i);
    g_variant_builder_add(&items, "v", item);
    g_variant_unref(item);
  }
  g_variant_unref(args);
  GVariant* reply = g_dbus_connection_call_sync(
      bus.connection(), kDaemon, kPath, "org.freedesktop.DBus.Mock", "EmitSignal",
      g_variant_new("(sssav)", "org.freedesktop.Notifications", name, signature.c_str(), &items), nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);
}

// Pumps the default main context until the task completes; an ASSERT in this void helper ends only
// the helper, not the calling test.
template <class T>
void await(Task<T>& task) {
  ASSERT_TRUE(runUntil([&] { return task.done(); }));
}

// Members are built in declaration order, so the bus exists before the plug-in gets its address,
// and the presenter records each activation's target and token into the vectors above. The daemon
// is spawned only in SetUp, after the plug-in exists.
struct WithDaemon : ::testing::Test {
  PrivateSessionBus bus;
  DbusNotificationsPlugin plugin{bus.address()};
  std::vector<std::optional<std::string>> activated;
  std::vector<std::string> tokens;
  LocalNotificationPresenter presenter{[this](const auto& target, const std::string& token) {
                                         activated.push_back(target);
                                         tokens.push_back(token);
                                       },
                                       plugin};

  void SetUp() override {
    bus.spawn({"/usr/bin/python3", "-m", "dbusmock", "--session", "--template", "notification_daemon"});
    ASSERT_TRUE(bus.waitForName(kDaemon));
  }
  // Presents one request and waits for it; result() rethrows any failure from the plug-in.
  void present(NotificationRequest request) {
    auto task = presenter.present(std::move(request));
    await(task);
    task.result();
  }
};

TEST_F(WithDaemon, NotifyCarriesTitleBodyDefaultActionAndDesktopEntry) {
  present({"Build finished", "All 12 checks passed", "/specs/7"});
  // Spaces around the summary survive, while the body's markup characters arrive escaped.
  present({" Second ", "a < b & <b>c</b>", std::nullopt});
  auto calls = notifyCalls(bus);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].appName, "Tolva AI");
  EXPECT_EQ(calls[0].summary, "Build finished");
  EXPECT_EQ(calls[0].body, "All 12 checks passed");
  EXPECT_EQ(calls[0].actions, (std::vector<std::string>{"default", "Open"}));
  EXPECT_EQ(calls[0].desktopEntry, "com.corvane.Tolva");
  EXPECT_EQ(calls[1].summary, " Second ");
  EXPECT_EQ(calls[1].body, "a &lt; b &amp; &lt;b&gt;c&lt;/b&gt;") << "the mock daemon reads body markup";
}

TEST_F(WithDaemon, DefaultActionHandsBackThatNotificationsPayload) {
  present({"one", "", "/specs/1"});    // the mock numbers it 1
  present({"two", "", "https://x.example/2"});  // 2
  present({"three", "", std::nullopt});         // 3
  // Emitted by the daemon itself, so the click on id 2 is delivered with that notification's
  // payload.
  daemonEmits(bus, "ActionInvoked", g_variant_new("(us)", 2u, "default"));
  ASSERT_TRUE(runUntil([&] { return activated.size() == 1; }));
  EXPECT_EQ(activated[0], "https://x.example/2");

  daemonEmits(bus, "ActionInvoked", g_variant_new("(us)", 3u, "default"));
  ASSERT_TRUE(runUntil([&] { return activated.size() == 2; }));
  EXPECT_EQ(activated[1], std::nullopt);

  // Other actions, unknown ids and closed notifications do nothing.
  daemonEmits(bus, "ActionInvoked", g_variant_new("(us)", 1u, "snooze"));
  daemonEmits(bus, "ActionInvoked", g_variant_new("(us)", 99u, "default"));
  // After id 1 is closed, a default click on it is ignored like the one on unknown id 99.
  daemonEmits(bus, "NotificationClosed", g_variant_new("(uu)", 1u, 2u));
  daemonEmits(bus, "ActionInvoked", g_variant_new("(us)", 1u, "default"));
  // Gives any wrongly handled signal time to be dispatched before the count is checked.
  runFor(std::chrono::milliseconds(300));
  EXPECT_EQ(activated.size(), 2u);
}

TEST_F(WithDaemon, TheActivationTokenSentBeforeAClickGoesWithThatClickOnly) {
  present({"one", "", "/specs/1"});  // 1
  present({"two", "", "/specs/2"});  // 2
  auto clicked = [&](std::size_t count) { return runUntil([&] { return activated.size() == count; }); };

  daemonEmits(bus, "ActivationToken", g_variant_new("(us)", 1u, "token-for-1"));
  daemonEmits(bus, "ActionInvoked", g_variant_new("(us)", 1u, "default"));
  ASSERT_TRUE(clicked(1));
  // No token precedes this second click on id 1, so the earlier token is not reused.
  daemonEmits(bus, "ActionInvoked", g_variant_new("(us)", 1u, "default"));  // a daemon without tokens
  ASSERT_TRUE(clicked(2));
  // A token is used by the one report that follows it, whatever its action.
  daemonEmits(bus, "ActivationToken", g_variant_new("(us)", 2u, "token-for-snooze"));
  daemonEmits(bus, "ActionInvoked", g_variant_new("(us)", 2u, "snooze"));
  // The token was consumed by the snooze report, so this default click carries none.
  daemonEmits(bus, "ActionInvoked", g_variant_new("(us)", 2u, "default"));
  ASSERT_TRUE(clicked(3));
  // Another peer cannot hand a token in the daemon's name.
  g_dbus_connection_emit_signal(bus.connection(), nullptr, kPath, "org.freedesktop.Notifications", "ActivationToken",
                                g_variant_new("(us)", 2u, "forged"), nullptr);
  // Flushing puts the forged signal on the bus before the genuine click that follows.
  g_dbus_connection_flush_sync(bus.connection(), nullptr, nullptr);
  daemonEmits(bus, "ActionInvoked", g_variant_new("(us)", 2u, "default"));
  ASSERT_TRUE(clicked(4));

  EXPECT_EQ(activated, (std::vector<std::optional<std::string>>{"/specs/1", "/specs/1", "/specs/2", "/specs/2"}));
  EXPECT_EQ(tokens, (std::vector<std::string>{"token-for-1", "", "", ""}));
}

TEST_F(WithDaemon, ClicksFakedByAnotherPeerAreIgnored) {
  present({"one", "", "/specs/1"});
  // The test's own connection is not the daemon's, though it uses the
  // daemon's interface and path.
  g_dbus_connection_emit_signal(bus.connection(), nullptr, kPath, "org.freedesktop.Notifications", "ActionInvoked",
                                g_variant_new("(us)", 1u, "default"), nullptr);
  g_dbus_connection_flush_sync(bus.connection(), nullptr, nullptr);
  // Leaves time for the forged signal to be dispatched if it were going to be handled.
  runFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(activated.empty());
}

TEST(DbusNotificationsPlugin, WithoutADaemonInitialisationFailsWithOneLogLineAndIsRetried) {
  PrivateSessionBus bus;
  DbusNotificationsPlugin plugin(bus.address());
  LocalNotificationPresenter presenter(nullptr, plugin);
  ::testing::internal::CaptureStdout();
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto task = presenter.present({"T", "", std::nullopt});
    await(task);
    // With no daemon on the bus, each attempt fails with runtime_error.
    EXPECT_THROW(task.result(), std::runtime_error);
  }
  std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.rfind("[notifications] no notification service: ", 0), 0u) << log;
  // Two failed attempts print exactly one line, so the failure is logged once across retries.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  // Initialisation is not marked done after a failure, and the present below succeeds once a
  // daemon owns the name.
  EXPECT_FALSE(presenter.initialized());

  bus.spawn({"/usr/bin/python3", "-m", "dbusmock", "--session", "--template", "notification_daemon"});
  ASSERT_TRUE(bus.waitForName(kDaemon));
  auto task = presenter.present({"T", "", std::nullopt});
  await(task);
  EXPECT_NO_THROW(task.result()) << "a daemon that starts later is used";
}

}  // namespace
}  // namespace tolva
