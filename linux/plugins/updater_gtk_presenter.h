#pragma once
// The updater's own dialogs and its notification, in GTK.

#include <memory>

#include "bridge/url_launcher.h"
#include "plugins/notifications_dbus_plugin.h"
#include "plugins/updater_appcast_backend.h"

namespace Gtk {
class Window;
}

namespace tolva {

class GtkUpdatePresenter : public UpdatePresenter, public std::enable_shared_from_this<GtkUpdatePresenter> {
 public:
  // `notifications` may be null; background news is then logged only.
  // `urls` opens release pages and the folder of a finished download.
  GtkUpdatePresenter(std::shared_ptr<DbusNotificationsPlugin> notifications, std::shared_ptr<UrlLauncher> urls)
      : notifications_(std::move(notifications)), urls_(std::move(urls)) {}

  void showUpToDate(const std::string& currentVersion) override;
  void showUpdate(const AppcastItem& item, const std::string& currentVersion, Download download) override;
  void showCheckFailed(UpdateCheckFailure failure) override;
  void notifyUpdate(const AppcastItem& item, const std::string& currentVersion, Download download) override;

 private:
  void startDownload(AppcastItem item, Download download);
  void open(const std::string& uri);
  std::shared_ptr<DbusNotificationsPlugin> notifications_;
  std::shared_ptr<UrlLauncher> urls_;
};

}  // namespace tolva
