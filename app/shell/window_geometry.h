#pragma once
// The main window's size and maximised state, kept in the preferences
// between runs. What is read back is checked before it is used: a damaged
// or hand-edited file, or a monitor smaller than last time, must never give
// a window that cannot be seen or used.

#include <optional>
#include <string>

#include "settings/preferences_store.h"

namespace tolva {

inline constexpr const char* kWindowWidthKey = "tolva.window_width";
inline constexpr const char* kWindowHeightKey = "tolva.window_height";
inline constexpr const char* kWindowMaximizedKey = "tolva.window_maximized";

inline constexpr int kDefaultWindowWidth = 1280;
inline constexpr int kDefaultWindowHeight = 820;
// Below this the tab strip and a page have no room.
inline constexpr int kMinWindowWidth = 480;
inline constexpr int kMinWindowHeight = 360;

struct WindowGeometry {
  int width = kDefaultWindowWidth;
  int height = kDefaultWindowHeight;
  bool maximized = false;
  bool operator==(const WindowGeometry&) const = default;
};

// The work area the window opens on, in logical pixels; absent when the
// display cannot say.
struct MonitorSize {
  int width = 0;
  int height = 0;
};

// The geometry to open with: the stored size when both numbers are whole,
// in range and fit the monitor; otherwise the default size, itself made to
// fit the monitor. "true" alone means maximised.
WindowGeometry restoredWindowGeometry(const PreferencesStore& store, const std::optional<MonitorSize>& monitor);

// Writes the three keys; a failed write is reported to the caller.
Task<void> storeWindowGeometry(PreferencesStore& store, WindowGeometry geometry);

}  // namespace tolva
