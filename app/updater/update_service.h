#pragma once
// UpdateService: points the updater at the product's appcast, schedules the
// daily background check and runs checks.

#include <cstdint>
#include <string>

#include "core/task.h"
#include "updater/auto_updater_backend.h"

namespace tolva {

inline constexpr int64_t kUpdateCheckIntervalSeconds = 86400;

// The product's appcast feed.
std::string resolveAppcastUrl();

class UpdateService {
 public:
  // `backend` may be null when the platform has no updater: initialize()
  // then logs that, and checkNow() fails.
  explicit UpdateService(AutoUpdaterBackend* backend, std::string feedUrl = resolveAppcastUrl())
      : backend_(backend), feedUrl_(std::move(feedUrl)) {}

  // Sets the feed and the schedule and starts a background check. Never
  // fails: a failure is logged as "[update] initialize failed: ...".
  Task<void> initialize();

  // An interactive check for the "Check for Updates…" menu item. Failures
  // reach the caller.
  Task<void> checkNow();


 private:
  AutoUpdaterBackend& backend();
  AutoUpdaterBackend* backend_;
  std::string feedUrl_;
};

}  // namespace tolva
