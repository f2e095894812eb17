/*
 * Drives an updater backend: initialize sets the feed, a daily schedule and a silent check,
 * logging any failure instead of raising it; checkNow sets the feed again and starts a visible
 * check, letting errors reach the caller.
 */
#include "updater/update_service.h"

#include <optional>
#include <stdexcept>

#include "core/debug_log.h"

namespace tolva {

std::string resolveAppcastUrl() { return "https://downloads.tolva.ai/desktop/appcast-macos.xml"; }

AutoUpdaterBackend& UpdateService::backend() {
  // Inside initialize this throw is caught and logged.
  if (!backend_) throw std::runtime_error("no updater is available on this system");
  return *backend_;
}

Task<void> UpdateService::initialize() {
  std::optional<std::string> failure;
  try {
    co_await backend().setFeedURL(feedUrl_);
    co_await backend().setScheduledCheckInterval(kUpdateCheckIntervalSeconds);
    co_await backend().checkForUpdates(true);
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unknown error";
  }
  if (failure) debugPrint("[update] initialize failed: " + *failure);
}

Task<void> UpdateService::checkNow() {
  co_await backend().setFeedURL(feedUrl_);
  co_await backend().checkForUpdates(false);
}

}  // namespace tolva
