#include "settings/page_zoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/debug_log.h"
#include "core/text.h"

namespace tolva {
namespace {

// Levels closer than this count as equal, so 0.67 stored and read back
// still finds its place on the ladder.
constexpr double kSameLevel = 0.005;

std::string formatLevel(double level) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, level);
  return std::string(buffer, result.ptr);
}

}  // namespace

double parseZoomLevel(const std::optional<std::string>& stored) {
  if (!stored) return 1.0;
  std::string text = trimWhitespace(*stored);
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return 1.0;
  if (!std::isfinite(value) || value <= 0) return 1.0;
  return std::clamp(value, kMinZoomLevel, kMaxZoomLevel);
}

PageZoom::PageZoom(PreferencesStore& store) : store_(store), level_(parseZoomLevel(store.getString(kZoomLevelKey))) {}

Task<void> PageZoom::zoomIn() {
  auto next = std::find_if(kZoomLadder.begin(), kZoomLadder.end(),
                           [this](double step) { return step > level_ + kSameLevel; });
  return set(next == kZoomLadder.end() ? kMaxZoomLevel : *next);
}

Task<void> PageZoom::zoomOut() {
  auto next = std::find_if(kZoomLadder.rbegin(), kZoomLadder.rend(),
                           [this](double step) { return step < level_ - kSameLevel; });
  return set(next == kZoomLadder.rend() ? kMinZoomLevel : *next);
}

Task<void> PageZoom::reset() { return set(1.0); }

Task<void> PageZoom::set(double level) {
  if (level == level_) co_return;
  level_ = level;
  notifyListeners();
  // One write at a time: two replacements of the file in flight at once
  // may land in either order. A change made meanwhile is written after.
  if (writing_) co_return;
  writing_ = true;
  auto alive = lifetime_.guard();
  double written = 0;
  do {
    written = level_;
    try {
      co_await store_.setString(kZoomLevelKey, formatLevel(written));
    } catch (...) {
      debugPrint("[zoom] could not store the zoom level: " + describeError(std::current_exception()));
    }
    if (!alive) co_return;
  } while (level_ != written);
  writing_ = false;
}

}  // namespace tolva
