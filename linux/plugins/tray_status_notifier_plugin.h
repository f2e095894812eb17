#pragma once
// The tray on Linux: a StatusNotifierItem with a com.canonical.dbusmenu
// menu, registered with org.kde.StatusNotifierWatcher and registered again
// whenever a watcher (re)appears. Without a bus or a watcher it logs once
// and carries on: the icon shows up when a watcher starts.
//
// Host requests map to the tray's events: Activate is a left press,
// ContextMenu a right press, and a menu Event "clicked" a click on an item.

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gobject_ptr.h"
#include "plugins/tray_dbus_menu.h"
#include "tray/tray_plugin.h"

namespace tolva {

// One image of the icon in the item protocol's pixel format: ARGB32 in
// network byte order, row after row.
struct TrayIconPixmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> argb;
};

// The file of an application asset ("assets/<name>.png") in the assets
// folder beside the running program (<prefix>/share/tolva/assets for
// <prefix>/bin/tolva). Throws for other paths or a missing file.
std::string resolveTrayAsset(const std::string& assetPath);

// Loads an application asset at a few sizes for the host to choose from.
// Throws when the asset cannot be read.
std::vector<TrayIconPixmap> loadTrayIconPixmaps(const std::string& assetPath);

class StatusNotifierTrayPlugin : public TrayPlugin {
 public:
  // An empty `busAddress` means the user's session bus; tests pass the
  // address of a private bus.
  explicit StatusNotifierTrayPlugin(std::string busAddress = {});
  ~StatusNotifierTrayPlugin() override;
  StatusNotifierTrayPlugin(const StatusNotifierTrayPlugin&) = delete;
  StatusNotifierTrayPlugin& operator=(const StatusNotifierTrayPlugin&) = delete;

  void addListener(TrayListener& listener) override;
  void removeListener(TrayListener& listener) override;
  Task<void> setIcon(const std::string& assetPath) override;
  Task<void> setContextMenu(const std::vector<TrayMenuEntry>& items) override;
  // Hosts draw the exported menu themselves; an item cannot open it.
  Task<void> popUpContextMenu() override { co_return; }
  // A watcher is there and took the item.
  bool hasHost() const override { return watcherPresent_ && registeredWithWatcher_; }

  // The well-known name the item owns and registers with the watcher.
  const std::string& busName() const { return busName_; }

 private:
  void start();
  void onConnected(GDBusConnection* connection);
  void exportItem();
  void registerWithWatcher();
  void onWatcherAppeared();
  void onWatcherVanished();
  void logOnce(bool& logged, const std::string& line);
  void onItemMethodCall(const gchar* methodName, GVariant* parameters, GDBusMethodInvocation* invocation);
  GVariant* itemProperty(const gchar* name);

  static void handleMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* methodName,
                               GVariant*, GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* handleGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* propertyName, GError** error, gpointer self);

  std::string busAddress_;
  std::string busName_;
  bool started_ = false;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusConnection> connection_;
  guint itemRegistration_ = 0;
  guint nameOwnerId_ = 0;
  guint watcherWatchId_ = 0;
  bool watcherPresent_ = false;
  bool loggedNoBus_ = false;
  bool loggedNoWatcher_ = false;
  TrayListener* listener_ = nullptr;
  // What the host gave through ProvideXdgActivationToken, for the next
  // Activate; empty when it gave nothing since.
  std::string activationToken_;
  std::vector<TrayIconPixmap> icon_;
  // The same icon by name, for hosts that look icons up in a folder.
  std::string iconName_;
  std::string iconThemePath_;
  TrayDbusMenu menu_;
  bool registeredWithWatcher_ = false;
};

}  // namespace tolva
