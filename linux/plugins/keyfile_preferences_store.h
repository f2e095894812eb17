#pragma once
// Preferences in a GKeyFile at $XDG_CONFIG_HOME/tolva/preferences.ini,
// group [preferences]. Every write replaces the file atomically, one write
// at a time.

#include <glib.h>

#include <deque>
#include <memory>
#include <string>

#include "settings/preferences_store.h"

namespace tolva {

class KeyFilePreferencesStore : public PreferencesStore {
 public:
  explicit KeyFilePreferencesStore(std::string path);
  ~KeyFilePreferencesStore() override;

  std::optional<std::string> getString(const std::string& key) const override;
  Task<void> setString(const std::string& key, const std::string& value) override;

  const std::string& path() const { return path_; }

 private:
  void load();
  Task<void> writeFile();

  std::string path_;
  GKeyFile* keyFile_;
  bool writing_ = false;
  std::deque<Completer<bool>> waiting_;  // writes waiting for their turn
};

class KeyFilePreferencesPlugin : public PreferencesPlugin {
 public:
  explicit KeyFilePreferencesPlugin(std::string path) : path_(std::move(path)) {}
  Task<PreferencesStore*> instance() override;

 private:
  std::string path_;
  std::unique_ptr<KeyFilePreferencesStore> store_;
};

std::string defaultPreferencesPath();

}  // namespace tolva
