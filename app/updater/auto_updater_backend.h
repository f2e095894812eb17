#pragma once
// AutoUpdaterBackend: the thin seam to the platform's appcast-fed updater.
// Each operation completes when the updater has accepted the call, not when
// a check has finished.

#include <cstdint>
#include <string>

#include "core/task.h"

namespace tolva {

class AutoUpdaterBackend {
 public:
  virtual ~AutoUpdaterBackend() = default;
  virtual Task<void> setFeedURL(std::string feedUrl) = 0;
  virtual Task<void> setScheduledCheckInterval(int64_t seconds) = 0;
  // In the background the updater stays silent unless it finds an update;
  // otherwise it shows its own progress and result to the user.
  virtual Task<void> checkForUpdates(bool inBackground) = 0;
};

}  // namespace tolva
