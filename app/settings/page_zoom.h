#pragma once
// PageZoom: the one zoom level of every tab's page, observable and kept in
// the preferences, so it survives a restart.
//
// Zooming in and out walks a fixed ladder of levels (as browsers do), so a
// few presses always come back to 100 %. A stored value that is not a
// number, or not a positive one, counts as 100 %; one outside the range is
// brought into it.

#include <array>
#include <optional>
#include <string>

#include "core/lifetime.h"
#include "core/observable.h"
#include "core/task.h"
#include "settings/preferences_store.h"

namespace tolva {

inline constexpr const char* kZoomLevelKey = "tolva.zoom_level";
inline constexpr double kMinZoomLevel = 0.3;
inline constexpr double kMaxZoomLevel = 3.0;
inline constexpr std::array<double, 13> kZoomLadder = {0.3, 0.5, 0.67, 0.8, 0.9, 1.0, 1.1,
                                                       1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

// The level a stored text stands for (see above).
double parseZoomLevel(const std::optional<std::string>& stored);

class PageZoom : public Observable {
 public:
  // Reads the stored level from `store`, which outlives the zoom.
  explicit PageZoom(PreferencesStore& store);
  ~PageZoom() { lifetime_.end(); }

  double level() const { return level_; }

  // The next level of the ladder up or down, or 100 %. Each change notifies
  // at once and is then written to the store; a failed write is logged and
  // the level stays in effect for this run.
  Task<void> zoomIn();
  Task<void> zoomOut();
  Task<void> reset();

 private:
  Task<void> set(double level);

  PreferencesStore& store_;
  double level_;
  bool writing_ = false;
  Lifetime lifetime_;
};

}  // namespace tolva
