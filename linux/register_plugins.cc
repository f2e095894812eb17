/*
 * Builds one Linux plug-in of each kind and stores it in the registry. The notifications plug-in
 * is made first because the update presenter shares it. One URL launcher serves the update
 * presenter, the web views (for links of other schemes) and the registry, so every part opens
 * external links through the same object.
 */
#include "register_plugins.h"

#include "plugins/gio_url_launcher.h"
#include "plugins/keyfile_preferences_store.h"
#include "plugins/notifications_dbus_plugin.h"
#include "plugins/tray_status_notifier_plugin.h"
#include "plugins/updater_appcast_backend.h"
#include "plugins/updater_gtk_presenter.h"
#include "plugins/updater_soup_fetcher.h"
#include "plugins/webkit_web_view_plugin.h"

namespace tolva {

void registerPlugins(PluginRegistry& registry) {
  // App links come from the application object itself (see main.cc).
  auto notifications = std::make_shared<DbusNotificationsPlugin>();
  // The launcher and notifications are created before the plug-ins that are handed them.
  auto urlLauncher = std::make_shared<GioUrlLauncher>();
  registry.autoUpdater =
      std::make_shared<AppcastUpdaterBackend>(defaultUpdaterSettings(), std::make_shared<SoupUpdateFetcher>(),
                                              std::make_shared<GtkUpdatePresenter>(notifications, urlLauncher));
  registry.webViews =
      std::make_shared<WebKitWebViewPlugin>(defaultWebDataDirectory(), defaultWebCacheDirectory(), urlLauncher);
  registry.notifications = notifications;
  registry.preferences = std::make_shared<KeyFilePreferencesPlugin>(defaultPreferencesPath());
  registry.tray = std::make_shared<StatusNotifierTrayPlugin>();
  registry.urlLauncher = urlLauncher;
}

}  // namespace tolva
