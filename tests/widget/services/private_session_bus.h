/*
 * Runs a dbus-daemon child with a generated session config in a fresh temporary directory and
 * reads its address from the daemon's stdout. Tests then open one connection to it, spawn helpers
 * that get that address as DBUS_SESSION_BUS_ADDRESS, and poll for name owners. runUntil and runFor
 * pump the default GLib main context so replies and signals are dispatched while a test waits.
 * Teardown stops spawned children first, then closes the connection, then stops the daemon and
 * removes the config and directory.
 */
#pragma once
// A private D-Bus session bus for one test, without service activation, so
// the only peers are the ones the test starts. Also: running the main loop
// until something happens, and starting helper processes on the bus.
// Header-only, as the widget test target compiles only *_test.cc files.

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tolva::testing_bus {

// Iterates the default main context until `done` or the timeout; returns
// whether `done` became true.
inline bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Iterates the default main context for a while, for "nothing happens" checks.
inline void runFor(std::chrono::milliseconds duration);

// Owns the daemon process, its directory, each spawned child and one lazily opened connection;
// copying is deleted so none of them is stopped or freed twice.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  const std::string& address() const { return address_; }
  // A connection of the test's own, for stand-ins and inspection.
  GDBusConnection* connection();

  // Starts `argv` with this bus as its session bus; stopped with the bus.
  void spawn(const std::vector<std::string>& argv);
  // Waits until `name` has an owner on the bus.
  bool waitForName(const std::string& name);

 private:
  std::string directory_;
  std::string address_;
  GPid daemon_ = 0;
  std::vector<GPid> children_;
  GDBusConnection* connection_ = nullptr;
};

namespace detail {

// Session bus config: one socket under /tmp, EXTERNAL authentication only, and a default policy
// that lets any peer own any name and send to any destination.
inline constexpr const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// The spawns use G_SPAWN_DO_NOT_REAP_CHILD, so this blocking waitpid reaps the child before its
// pid is closed.
inline void stop(GPid pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  g_spawn_close_pid(pid);
}

}  // namespace detail

inline bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Iterates without blocking and sleeps 2 ms when nothing was ready, instead of spinning; done
    // is checked before the deadline, so a condition already true returns true even with a zero
    // timeout.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
  return true;
}

inline void runFor(std::chrono::milliseconds duration) {
  // A condition that never holds makes runUntil spend the whole duration pumping the loop.
  runUntil([] { return false; }, duration);
}

inline PrivateSessionBus::PrivateSessionBus() {
  gchar* directory = g_dir_make_tmp("tolva-bus-XXXXXX", nullptr);
  if (!directory) throw std::runtime_error("no temporary directory");
  directory_ = directory;
  g_free(directory);
  std::string config = directory_ + "/bus.conf";
  std::ofstream(config) << detail::kBusConfig;

  std::string configArg = "--config-file=" + config;
  // --print-address=1 writes the address to stdout, which comes back through the out pipe;
  // --nofork keeps the spawned pid as the daemon itself, so stop() ends it directly.
  const char* argv[] = {"dbus-daemon", configArg.c_str(), "--nofork", "--print-address=1", nullptr};
  gint out = -1;
  GError* error = nullptr;
  if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr,
                                &daemon_, nullptr, &out, nullptr, &error)) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start dbus-daemon: " + message);
  }
  // Reads byte by byte up to the first newline, so reading stops after the address line instead of
  // waiting for the daemon to exit.
  char c = 0;
  while (read(out, &c, 1) == 1 && c != '\n') address_ += c;
  close(out);
  if (address_.empty()) throw std::runtime_error("dbus-daemon gave no address");
}

inline PrivateSessionBus::~PrivateSessionBus() {
  for (GPid child : children_) detail::stop(child);
  if (connection_) {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  if (daemon_) detail::stop(daemon_);
  g_remove((directory_ + "/bus.conf").c_str());
  g_rmdir(directory_.c_str());
}

inline GDBusConnection* PrivateSessionBus::connection() {
  if (!connection_) {
    // MESSAGE_BUS_CONNECTION makes the connection say Hello and get a unique name, which the bus
    // requires before calls such as NameHasOwner.
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GError* error = nullptr;
    connection_ = g_dbus_connection_new_for_address_sync(address_.c_str(), flags, nullptr, nullptr, &error);
    if (!connection_) {
      std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error("cannot connect to the private bus: " + message);
    }
  }
  return connection_;
}

inline void PrivateSessionBus::spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // g_environ_setenv takes the copied environment and returns it with the bus address added; it is
  // freed after spawning whether or not the spawn worked.
  gchar** env = g_environ_setenv(g_get_environ(), "DBUS_SESSION_BUS_ADDRESS", address_.c_str(), TRUE);
  GPid pid = 0;
  GError* error = nullptr;
  auto flags = static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL);
  bool started = g_spawn_async(nullptr, args.data(), env, flags, nullptr, nullptr, &pid, &error);
  g_strfreev(env);
  if (!started) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start " + argv[0] + ": " + message);
  }
  children_.push_back(pid);
}

inline bool PrivateSessionBus::waitForName(const std::string& name) {
  return runUntil([&] {
    // Each poll calls the bus driver synchronously; a failed call counts as not owned, and the 20
    // ms sleep spaces the polls within runUntil's default 10 s limit.
    GVariant* reply = g_dbus_connection_call_sync(connection(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply) {
      g_variant_get(reply, "(b)", &owned);
      g_variant_unref(reply);
    }
    if (!owned) g_usleep(20000);
    return owned == TRUE;
  });
}

}  // namespace tolva::testing_bus
