/*
 * Keeps strings in a map and counts every write attempt; with failWrites set, a write throws
 * before storing, so the old value stays.
 */
#pragma once
// A recording preferences store in memory, able to fail its writes.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "settings/preferences_store.h"

namespace tolva::testing_support {

class FakePreferences : public PreferencesStore {
 public:
  std::map<std::string, std::string> values;
  int writes = 0;
  bool failWrites = false;

  std::optional<std::string> getString(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  Task<void> setString(const std::string& key, const std::string& value) override {
    // Counted before the failure check, so failed writes count too.
    ++writes;
    if (failWrites) throw std::runtime_error("disk full");
    values[key] = value;
    co_return;
  }
};

}  // namespace tolva::testing_support
