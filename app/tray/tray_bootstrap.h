#pragma once
// TrayBootstrap: puts up the tray icon and its menu, keeps the icon in step
// with the taskbar's appearance, and turns tray events into actions.
//
// Start-up creates one SystemThemeChannel, one TrayService and one
// TrayBootstrap, and awaits initialize() before the interface runs; all
// three live until the process ends.

#include <string>

#include "core/task.h"
#include "tray/system_theme_channel.h"
#include "tray/tray_plugin.h"
#include "tray/tray_service.h"

namespace tolva {

class TrayBootstrap : public TrayListener {
 public:
  // `tray` may be null when the platform has no tray; initialize() then
  // logs that and does nothing else.
  TrayBootstrap(TrayService& service, SystemThemeChannel& themeChannel, TrayPlugin* tray)
      : service_(service), themeChannel_(themeChannel), tray_(tray) {}
  ~TrayBootstrap() override;
  TrayBootstrap(const TrayBootstrap&) = delete;
  TrayBootstrap& operator=(const TrayBootstrap&) = delete;

  // Never fails: a failing step skips the rest and logs
  // "[tray] initialize failed: ...".
  Task<void> initialize();

  void onTrayIconMouseDown(const std::string& activationToken) override;
  void onTrayIconRightMouseDown() override;
  void onTrayMenuItemClick(const std::string& key) override;

 private:
  Task<void> setUp();
  Task<void> swapIcon(bool isLight);

  TrayService& service_;
  SystemThemeChannel& themeChannel_;
  TrayPlugin* tray_;
  bool listening_ = false;
  bool themeHooked_ = false;
};

}  // namespace tolva
