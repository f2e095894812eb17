#pragma once
// ServerConfig: the one user setting, the server base URL of the hosted web
// application, observable and persisted.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/observable.h"
#include "core/task.h"
#include "settings/preferences_store.h"

namespace tolva {

inline constexpr const char* kServerBaseUrlKey = "tolva.server_base_url";
inline constexpr const char* kProductionServerBase = "https://app.tolva.ai";
inline constexpr const char* kStagingServerBase = "https://staging.tolva.ai";

class ServerConfig : public Observable {
 public:
  // `stored` is used exactly as given; absent means the production default.
  ServerConfig(std::optional<std::string> stored, PreferencesStore& store);

  // Reads the stored base from `store`; an empty stored text counts as absent.
  static Task<std::unique_ptr<ServerConfig>> load(PreferencesStore& store);

  const std::string& baseUrl() const { return baseUrl_; }
  // The base without its trailing slashes, followed by "/specs".
  std::string homeUrl() const;

  // Trims `value`; an empty or unchanged result does nothing. Otherwise the
  // listeners hear of the change at once and the value is then persisted.
  // A failed write is swallowed: the new value stays in effect for this run.
  Task<void> update(std::string value);

  // The store the configuration persists to; the user's other settings
  // live there too.
  PreferencesStore& store() const { return store_; }

 private:
  std::string baseUrl_;
  PreferencesStore& store_;
};

}  // namespace tolva
