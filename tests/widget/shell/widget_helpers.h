#pragma once
// Main-loop helpers for widget tests.

#include <glib.h>
#include <gtkmm/button.h>
#include <gtkmm/init.h>

#include <chrono>
#include <functional>

namespace tolva::testing {

// gtkmm's wrappers need their own start-up besides gtk_init(); without it
// C objects created inside GTK (controllers, drop targets) cannot be wrapped.
inline void ensureGtkmm() {
  static const bool started = (Gtk::init_gtkmm_internals(), true);
  (void)started;
}

// First base of a fixture whose members are widgets, so that gtkmm is
// started before any of them is built.
struct GtkmmFixtureBase {
  GtkmmFixtureBase() { ensureGtkmm(); }
};

// A click as the button's own gesture reports it (activate() would wait
// for the pressed-look animation).
inline void click(Gtk::Button& button) { g_signal_emit_by_name(button.gobj(), "clicked"); }

// Runs every pending main-loop event.
inline void pumpEvents() {
  while (g_main_context_iteration(nullptr, false)) {
  }
}

// Runs the main loop until `done` holds or `timeout` passes.
inline bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    g_main_context_iteration(nullptr, false);
    g_usleep(1000);
  }
  return true;
}

}  // namespace tolva::testing
