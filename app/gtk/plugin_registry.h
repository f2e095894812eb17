#pragma once
// The platform plug-ins that the program registers into the library, one
// slot per kind. Each kind's interface lives in its area; a slot left empty
// means the platform lacks that service and the library goes on without it.

#include <memory>

namespace tolva {

class AppLinksPlugin;       // deeplinks/app_links.h
class AutoUpdaterBackend;   // updater/auto_updater_backend.h
class WebViewPlugin;        // webview/gtk/web_view_plugin.h
class NotificationsPlugin;  // notifications/notifications_plugin.h
class PreferencesPlugin;    // settings/preferences_store.h
class TrayPlugin;           // tray/tray_plugin.h
class UrlLauncher;          // bridge/url_launcher.h

struct PluginRegistry {
  std::shared_ptr<AppLinksPlugin> appLinks;
  std::shared_ptr<AutoUpdaterBackend> autoUpdater;
  std::shared_ptr<WebViewPlugin> webViews;
  std::shared_ptr<NotificationsPlugin> notifications;
  std::shared_ptr<PreferencesPlugin> preferences;
  std::shared_ptr<TrayPlugin> tray;
  std::shared_ptr<UrlLauncher> urlLauncher;
};

}  // namespace tolva
