/*
 * Tests that the badge channel handler turns "setBadge" calls from the library side into counts
 * shown on a badge, and that the session-bus launcher entry broadcasts those counts as Update
 * signals. The first test joins the handler, installed on the runner side of an in-process
 * messenger pair, to a MethodChannel on the library side, with a recording badge capturing each
 * count. The bus tests start a private session bus, subscribe on one connection and emit from
 * another, then spin the main loop until the signals arrive. Without a bus, the entry only logs.
 */
#include "channels/dock_badge_channel_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "channels/in_process_messenger.h"
#include "widget/channels/private_session_bus.h"
#include "channels/unity_launcher_entry.h"

namespace tolva {
namespace {

using testing::ElementsAre;
using testing_support::PrivateSessionBus;
using testing_support::spinUntil;

// Pushes every count it is asked to show into a vector owned by the test, so that vector must
// outlive the handler that holds this badge.
class RecordingBadge : public LauncherBadge {
 public:
  explicit RecordingBadge(std::vector<int64_t>& shown) : shown_(shown) {}
  void show(int64_t count) override { shown_.push_back(count); }

 private:
  std::vector<int64_t>& shown_;
};

// Every reply is a null success, whatever the arguments. Only an integer "count" reaches the badge
// as itself; the string "5", the double 5.0, a missing key, a null value and a list each show 0.
TEST(DockBadgeChannelHandler, ShowsTheIntegerCountAndZeroForAnythingElse) {
  InProcessMessengerPair messengers;
  std::vector<int64_t> shown;
  DockBadgeChannelHandler handler(messengers.runnerSide(), std::make_unique<RecordingBadge>(shown));
  handler.install();
  MethodChannel library(messengers.librarySide(), "tolva/dock_badge");

  for (Value arguments : {Value(ValueMap{{"count", 3}}), Value(ValueMap{{"count", -2}}),
                          Value(ValueMap{{"count", "5"}}), Value(ValueMap{{"count", 5.0}}), Value(ValueMap{}),
                          Value(), Value(ValueList{Value(4)})}) {
    auto reply = library.invoke("setBadge", arguments);
    EXPECT_TRUE(reply.result().isNull()) << arguments.debugString();
  }
  // Seven calls give seven shows in call order, and negative counts pass through unchanged.
  EXPECT_THAT(shown, ElementsAre(3, -2, 0, 0, 0, 0, 0));

  // An unknown method is answered as not implemented and never reaches the badge, so the size
  // stays at seven.
  auto other = library.invoke("setLabel", Value());
  EXPECT_THROW(other.result(), MissingPluginException);
  EXPECT_EQ(shown.size(), 7u);
}

struct ReceivedUpdate {
  std::string path, appUri;
  int64_t count = -1;
  bool visible = false;
};

// Unpacks the (s, a{sv}) Update parameters, then reads "count" as int64 and "count-visible" as
// boolean, leaving the defaults -1 and false when a key is missing. The borrowed strings are
// copied into the struct before the dictionary taken with @ is unreffed.
void recordUpdate(GDBusConnection*, const char*, const char* path, const char*, const char*, GVariant* parameters,
                  gpointer data) {
  const char* appUri = nullptr;
  GVariant* properties = nullptr;
  g_variant_get(parameters, "(&s@a{sv})", &appUri, &properties);
  ReceivedUpdate update{path, appUri};
  g_variant_lookup(properties, "count", "x", &update.count);
  gboolean visible = FALSE;
  g_variant_lookup(properties, "count-visible", "b", &visible);
  update.visible = visible;
  g_variant_unref(properties);
  static_cast<std::vector<ReceivedUpdate>*>(data)->push_back(update);
}

TEST(UnityLauncherEntry, BroadcastsUpdateSignalsOnTheSessionBus) {
  PrivateSessionBus bus;
  GDBusConnection* dock = bus.connect();
  std::vector<ReceivedUpdate> received;
  // No sender or path filter is set, so an Update from any connection is recorded.
  guint subscription = g_dbus_connection_signal_subscribe(dock, nullptr, "com.canonical.Unity.LauncherEntry",
                                                          "Update", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                          recordUpdate, &received, nullptr);
  // Let the match rule reach the bus before anything is emitted.
  g_dbus_connection_call_sync(dock, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
                              nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);

  // The entry sends on a connection of its own, separate from the subscriber's.
  UnityLauncherEntry entry(bus.connect());
  entry.show(3);
  entry.show(0);
  entry.show(-4);
  // Signals are delivered only while the main loop runs, hence the spin until all three are in.
  ASSERT_TRUE(spinUntil([&] { return received.size() == 3; }));

  EXPECT_EQ(received[0].appUri, "application://com.corvane.Tolva.desktop");
  EXPECT_EQ(received[0].path, entry.objectPath());
  EXPECT_TRUE(g_variant_is_object_path(entry.objectPath().c_str()));
  EXPECT_EQ(received[0].count, 3);
  EXPECT_TRUE(received[0].visible);
  // A zero count is hidden, and a negative count arrives as zero and is hidden too.
  EXPECT_EQ(received[1].count, 0);
  EXPECT_FALSE(received[1].visible);
  EXPECT_EQ(received[2].count, 0);
  EXPECT_FALSE(received[2].visible);
  g_dbus_connection_signal_unsubscribe(dock, subscription);
}

// With no connection, show() writes a line starting "[dock] " to standard output instead of
// sending anything.
TEST(UnityLauncherEntry, LogsWhenThereIsNoSessionBus) {
  testing::internal::CaptureStdout();
  UnityLauncherEntry(nullptr).show(2);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::StartsWith("[dock] "));
}

}  // namespace
}  // namespace tolva
