#pragma once
// The main window's size and maximised state across runs: read from the
// preferences before the window is first shown, written when it is closed
// and when the program quits.

#include <gtkmm/window.h>

#include <optional>

#include "core/task.h"
#include "settings/preferences_store.h"
#include "shell/window_geometry.h"

namespace tolva {

class WindowGeometryMemory {
 public:
  // `window` outlives the memory.
  explicit WindowGeometryMemory(Gtk::Window& window) : window_(window) {}

  // Applies the stored geometry; call before the window is first shown.
  // Without a store the window keeps its default size, and nothing is saved.
  void restore(PreferencesStore* store);
  // Writes the current geometry when it differs from the stored one.
  Task<void> save();
  // Saves and runs the main loop until the write is done (at most two
  // seconds): at exit nothing else keeps the loop going.
  void saveBeforeExit();

 private:
  WindowGeometry current() const;

  Gtk::Window& window_;
  PreferencesStore* store_ = nullptr;
  std::optional<WindowGeometry> stored_;
};

}  // namespace tolva
