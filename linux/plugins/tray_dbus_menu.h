#pragma once
// The tray's context menu as a com.canonical.dbusmenu object: a root (id 0)
// whose children are the menu's items, ids 1, 2, 3... in order. Hosts read
// the layout and report clicks with Event(id, "clicked").

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "gobject_ptr.h"
#include "tray/tray_menu_entry.h"

namespace tolva {

class TrayDbusMenu {
 public:
  using ClickHandler = std::function<void(const std::string& key)>;

  explicit TrayDbusMenu(ClickHandler onClicked) : onClicked_(std::move(onClicked)) {}
  ~TrayDbusMenu();
  TrayDbusMenu(const TrayDbusMenu&) = delete;
  TrayDbusMenu& operator=(const TrayDbusMenu&) = delete;

  // Exports the menu at `objectPath`; throws when the path is taken.
  void exportOn(GDBusConnection* connection, const char* objectPath);
  // Replaces the items and tells hosts to read the layout again.
  void setItems(std::vector<TrayMenuEntry> items);

 private:
  static void handleMethodCall(GDBusConnection*, const gchar* sender, const gchar* objectPath,
                               const gchar* interfaceName, const gchar* methodName, GVariant* parameters,
                               GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* handleGetProperty(GDBusConnection*, const gchar* sender, const gchar* objectPath,
                                     const gchar* interfaceName, const gchar* propertyName, GError** error,
                                     gpointer self);
  void onMethodCall(const gchar* methodName, GVariant* parameters, GDBusMethodInvocation* invocation);
  GVariant* layoutOf(int id, int depth, GVariant* propertyNames) const;
  GVariant* propertiesOf(int id, GVariant* propertyNames) const;
  bool exists(int id) const { return id >= 0 && id <= static_cast<int>(items_.size()); }
  void emitEvent(int id, const char* eventId);

  ClickHandler onClicked_;
  std::vector<TrayMenuEntry> items_;
  guint revision_ = 1;
  GObjectPtr<GDBusConnection> connection_;
  std::string objectPath_;
  guint registration_ = 0;
};

}  // namespace tolva
