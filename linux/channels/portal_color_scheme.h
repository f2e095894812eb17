#pragma once
// SystemColorScheme from the XDG desktop portal's "color-scheme" setting
// (org.freedesktop.appearance), read asynchronously once the main loop
// runs and followed through its SettingChanged signal. Until the portal
// answers, and when there is none, the GNOME interface setting
// "color-scheme" ("prefer-dark") and then a GTK theme name ending in
// "-dark" decide; otherwise "light".
// The mode is cached, because the channel must answer at once and a
// blocking bus call could stall the window.

#include <gio/gio.h>

#include "channels/system_color_scheme.h"
#include "gobject_ptr.h"

namespace tolva {

class PortalColorScheme : public SystemColorScheme {
 public:
  // `connection` is the session bus, or null when there is none.
  explicit PortalColorScheme(GDBusConnection* connection);
  ~PortalColorScheme() override;
  PortalColorScheme(const PortalColorScheme&) = delete;
  PortalColorScheme& operator=(const PortalColorScheme&) = delete;

  std::string mode() const override { return mode_; }
  void setChangeListener(std::function<void()> listener) override { listener_ = std::move(listener); }

 private:
  static void onReadDone(GObject* source, GAsyncResult* result, gpointer self);
  static void onSettingChanged(GDBusConnection*, const char* sender, const char* path, const char* interface,
                               const char* signal, GVariant* parameters, gpointer self);
  static void onFallbackChanged(gpointer self);
  void setPortalValue(GVariant* value);
  void update(std::string mode);
  std::string fallbackMode() const;

  GObjectPtr<GDBusConnection> connection_;
  GObjectPtr<GCancellable> cancellable_;
  guint subscription_ = 0;
  guint readSource_ = 0;
  GObjectPtr<GSettings> interfaceSettings_;
  bool portalAnswered_ = false;
  std::string mode_;
  std::function<void()> listener_;
};

}  // namespace tolva
