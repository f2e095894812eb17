#pragma once
// A private D-Bus session bus for one test, started with GTestDBus, and a
// way to run the main loop until something has happened.

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <vector>

namespace tolva::testing_support {

class PrivateSessionBus {
 public:
  PrivateSessionBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) { g_test_dbus_up(bus_); }
  ~PrivateSessionBus() {
    for (GDBusConnection* connection : connections_) {
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }

  // A new connection of its own, closed with the bus.
  GDBusConnection* connect() {
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        g_test_dbus_get_bus_address(bus_),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_assert_no_error(error);
    connections_.push_back(connection);
    return connection;
  }

 private:
  GTestDBus* bus_;
  std::vector<GDBusConnection*> connections_;
};

// Runs the default main context until `done` holds or the time is up.
inline bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

inline void spinFor(std::chrono::milliseconds time) {
  spinUntil([] { return false; }, time);
}

}  // namespace tolva::testing_support
