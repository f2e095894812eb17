#pragma once
// TrayPlugin: the platform's tray icon with its context menu. The Linux
// program implements it as a StatusNotifierItem with a D-Bus menu; tests use
// a recording fake.

#include <string>
#include <vector>

#include "core/task.h"
#include "tray/tray_menu_entry.h"

namespace tolva {

// Receives the tray's events. Button releases are not reported.
class TrayListener {
 public:
  virtual ~TrayListener() = default;
  // `activationToken` is the one the tray host gave for this click, empty
  // when it gave none; the window needs one to come forward on Wayland.
  virtual void onTrayIconMouseDown(const std::string& activationToken) = 0;
  virtual void onTrayIconRightMouseDown() = 0;
  virtual void onTrayMenuItemClick(const std::string& key) = 0;
};

class TrayPlugin {
 public:
  virtual ~TrayPlugin() = default;
  // The listener must outlive the plug-in or be removed first.
  virtual void addListener(TrayListener& listener) = 0;
  virtual void removeListener(TrayListener& listener) = 0;
  // `assetPath` names an application asset, e.g. "assets/tray_icon_macos_light.png".
  virtual Task<void> setIcon(const std::string& assetPath) = 0;
  // Plain, enabled items in the given order.
  virtual Task<void> setContextMenu(const std::vector<TrayMenuEntry>& items) = 0;
  virtual Task<void> popUpContextMenu() = 0;
  // Whether a tray host shows the icon right now, so a hidden window can
  // be brought back from it.
  virtual bool hasHost() const = 0;
};

}  // namespace tolva
