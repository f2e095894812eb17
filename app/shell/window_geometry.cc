#include "shell/window_geometry.h"

#include <algorithm>
#include <charconv>

namespace tolva {
namespace {

// A size is a plain decimal number; "12px", "1e3", " 800" or "-5" are not.
std::optional<int> parseSize(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  int value = 0;
  const char* end = text->data() + text->size();
  auto [next, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || next != end) return std::nullopt;
  return value;
}

// Larger than any real monitor: a number past this is damage, not a size.
constexpr int kMaxPlausibleSize = 16384;

bool plausible(int width, int height) {
  return width >= kMinWindowWidth && height >= kMinWindowHeight && width <= kMaxPlausibleSize &&
         height <= kMaxPlausibleSize;
}

}  // namespace

WindowGeometry restoredWindowGeometry(const PreferencesStore& store, const std::optional<MonitorSize>& monitor) {
  WindowGeometry geometry;
  geometry.maximized = store.getString(kWindowMaximizedKey) == std::optional<std::string>("true");
  auto width = parseSize(store.getString(kWindowWidthKey));
  auto height = parseSize(store.getString(kWindowHeightKey));
  bool fits = !monitor || monitor->width <= 0 || monitor->height <= 0 ||
              (width && height && *width <= monitor->width && *height <= monitor->height);
  if (width && height && plausible(*width, *height) && fits) {
    geometry.width = *width;
    geometry.height = *height;
    return geometry;
  }
  // The default size, never larger than the monitor (a small screen gets
  // a window that fills it rather than one that runs off its edges).
  if (monitor && monitor->width > 0 && monitor->height > 0) {
    geometry.width = std::min(geometry.width, monitor->width);
    geometry.height = std::min(geometry.height, monitor->height);
  }
  return geometry;
}

Task<void> storeWindowGeometry(PreferencesStore& store, WindowGeometry geometry) {
  co_await store.setString(kWindowWidthKey, std::to_string(geometry.width));
  co_await store.setString(kWindowHeightKey, std::to_string(geometry.height));
  co_await store.setString(kWindowMaximizedKey, geometry.maximized ? "true" : "false");
}

}  // namespace tolva
