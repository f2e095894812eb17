/*
 * Holds the server base in memory. It is seeded from the store at load and written back on each
 * accepted update, and listeners are told before the write finishes.
 */
#include "settings/server_config.h"

#include "core/text.h"

namespace tolva {

ServerConfig::ServerConfig(std::optional<std::string> stored, PreferencesStore& store)
    : baseUrl_(stored ? *stored : kProductionServerBase), store_(store) {}

Task<std::unique_ptr<ServerConfig>> ServerConfig::load(PreferencesStore& store) {
  std::optional<std::string> stored = store.getString(kServerBaseUrlKey);
  // Without this, an empty stored text would become the base instead of the production default.
  if (stored && stored->empty()) stored.reset();
  co_return std::make_unique<ServerConfig>(std::move(stored), store);
}

std::string ServerConfig::homeUrl() const {
  auto end = baseUrl_.find_last_not_of('/');
  std::string trimmed = end == std::string::npos ? "" : baseUrl_.substr(0, end + 1);
  return trimmed + "/specs";
}

Task<void> ServerConfig::update(std::string value) {
  std::string next = trimWhitespace(value);
  if (next.empty() || next == baseUrl_) co_return;
  baseUrl_ = next;
  notifyListeners();
  try {
    co_await store_.setString(kServerBaseUrlKey, next);
  } catch (...) {
    // The running process keeps the new base; the next start uses the old one.
  }
}

}  // namespace tolva
