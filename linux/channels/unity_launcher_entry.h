#pragma once
// LauncherBadge over the Unity LauncherEntry protocol, which GNOME's
// dash-to-dock, Plank, KDE's task manager and others read: a broadcast
// com.canonical.Unity.LauncherEntry.Update signal naming the application's
// desktop entry.

#include <gio/gio.h>

#include <string>

#include "channels/launcher_badge.h"
#include "gobject_ptr.h"

namespace tolva {

inline constexpr const char* kLauncherAppUri = "application://com.corvane.Tolva.desktop";

class UnityLauncherEntry : public LauncherBadge {
 public:
  // `connection` is the program's long-lived session bus connection; it
  // may be null when there is no session bus, and then every update logs.
  explicit UnityLauncherEntry(GDBusConnection* connection);
  ~UnityLauncherEntry() override;
  UnityLauncherEntry(const UnityLauncherEntry&) = delete;
  UnityLauncherEntry& operator=(const UnityLauncherEntry&) = delete;

  void show(int64_t count) override;
  const std::string& objectPath() const { return objectPath_; }

 private:
  GObjectPtr<GDBusConnection> connection_;
  std::string objectPath_;
};

}  // namespace tolva
