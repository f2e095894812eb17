#pragma once
// The updater's own dialogs and its notification, in GTK.

#include <memory>

#include "plugins/notifications_dbus_plugin.h"
#include "plugins/updater_appcast_backend.h"

namespace Gtk {
class Window;
}

namespace tolva {

class GtkUpdatePresenter : public UpdatePresenter, public std::enable_shared_from_this<GtkUpdatePresenter> {
 public:
  // `notifications` may be null; background news is then logged only.
  explicit GtkUpdatePresenter(std::shared_ptr<DbusNotificationsPlugin> notifications)
      : notifications_(std::move(notifications)) {}

  void showUpToDate(const std::string& currentVersion) override;
  void showUpdate(const AppcastItem& item, const std::string& currentVersion, Download download) override;
  void showCheckFailed(const std::string& message) override;
  void notifyUpdate(const AppcastItem& item, const std::string& currentVersion, Download download) override;

 private:
  void startDownload(AppcastItem item, Download download);
  std::shared_ptr<DbusNotificationsPlugin> notifications_;
};

}  // namespace tolva
