#pragma once
// Seam to the persistent per-user key-value store (a platform plug-in).

#include <optional>
#include <string>

#include "core/task.h"

namespace tolva {

class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;
  virtual std::optional<std::string> getString(const std::string& key) const = 0;
  // Completes once the value is durably written; throws when it is not.
  virtual Task<void> setString(const std::string& key, const std::string& value) = 0;
};

}  // namespace tolva

namespace tolva {

// The plug-in that opens the store. Opening may fail (throws).
class PreferencesPlugin {
 public:
  virtual ~PreferencesPlugin() = default;
  virtual Task<PreferencesStore*> instance() = 0;
};

}  // namespace tolva
