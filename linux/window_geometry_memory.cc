#include "window_geometry_memory.h"

#include <gdk/gdk.h>
#include <glib.h>

#include <algorithm>

#include "core/debug_log.h"

namespace tolva {
namespace {

constexpr guint kExitSaveTimeoutMilliseconds = 2000;

// The smallest monitor of the display: before the window is shown nobody
// knows which monitor it will open on, and it must fit on any of them.
std::optional<MonitorSize> smallestMonitor(GdkDisplay* display) {
  if (!display) return std::nullopt;
  GListModel* monitors = gdk_display_get_monitors(display);
  std::optional<MonitorSize> smallest;
  for (guint i = 0; i < g_list_model_get_n_items(monitors); ++i) {
    g_autoptr(GdkMonitor) monitor = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, i));
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    if (area.width <= 0 || area.height <= 0) continue;
    if (!smallest) smallest = MonitorSize{area.width, area.height};
    smallest->width = std::min(smallest->width, area.width);
    smallest->height = std::min(smallest->height, area.height);
  }
  return smallest;
}

}  // namespace

void WindowGeometryMemory::restore(PreferencesStore* store) {
  store_ = store;
  if (!store_) return;
  WindowGeometry geometry = restoredWindowGeometry(*store_, smallestMonitor(window_.get_display()->gobj()));
  window_.set_default_size(geometry.width, geometry.height);
  if (geometry.maximized) window_.maximize();
  stored_ = geometry;
}

WindowGeometry WindowGeometryMemory::current() const {
  // The default size follows the user's resizing and keeps the size the
  // window had before it was maximised, which is what a restart restores.
  WindowGeometry geometry;
  window_.get_default_size(geometry.width, geometry.height);
  if (geometry.width <= 0) geometry.width = window_.get_width();
  if (geometry.height <= 0) geometry.height = window_.get_height();
  geometry.maximized = window_.is_maximized();
  return geometry;
}

Task<void> WindowGeometryMemory::save() {
  if (!store_) co_return;
  WindowGeometry geometry = current();
  if (stored_ == geometry) co_return;
  stored_ = geometry;
  try {
    co_await storeWindowGeometry(*store_, geometry);
  } catch (const std::exception& error) {
    debugPrint(std::string("[window] cannot save the window size: ") + error.what());
  }
}

void WindowGeometryMemory::saveBeforeExit() {
  Task<void> saving = save();
  if (saving.done()) return;
  bool timedOut = false;
  guint timeout = g_timeout_add(
      kExitSaveTimeoutMilliseconds,
      +[](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  while (!saving.done() && !timedOut) g_main_context_iteration(nullptr, TRUE);
  if (!timedOut) g_source_remove(timeout);
}

}  // namespace tolva
