#include "main_window.h"

#include "application_membership.h"
#include "channels/gtk_window_appearance.h"
#include "channels/portal_color_scheme.h"
#include "channels/unity_launcher_entry.h"
#include "core/task.h"
#include "register_plugins.h"

namespace tolva {

MainWindow::MainWindow(Gtk::Application& application, std::shared_ptr<AppLinksPlugin> appLinks)
    : content_(Gtk::Orientation::VERTICAL) {
  keepInApplicationWhileHidden(*this, application);
  set_title("Tolva AI");
  set_default_size(1280, 820);
  // An empty title bar widget: the content reaches the top edge and the
  // tab strip draws the window controls (client-side decorations).
  auto* titlebar = Gtk::make_managed<Gtk::Box>();
  titlebar->set_visible(false);
  set_titlebar(*titlebar);
  set_child(content_);
  signal_close_request().connect(
      [this] {
        set_visible(false);
        return true;
      },
      false);

  drag_.watch(*this);
  // The four channels, in this order, before the library starts using them.
  BinaryMessenger& runner = messengers_.runnerSide();
  windowChannel_ = std::make_unique<WindowChannelHandler>(runner, application, *this, drag_);
  windowChannel_->install();
  GDBusConnection* bus = application.get_dbus_connection() ? application.get_dbus_connection()->gobj() : nullptr;
  dockBadgeChannel_ = std::make_unique<DockBadgeChannelHandler>(runner, std::make_unique<UnityLauncherEntry>(bus));
  dockBadgeChannel_->install();
  themeChannel_ = std::make_unique<ThemeChannelHandler>(runner, std::make_unique<GtkWindowAppearance>(GTK_WINDOW(gobj())));
  themeChannel_->install();
  systemThemeChannel_ = std::make_unique<SystemThemeChannelHandler>(runner, std::make_unique<PortalColorScheme>(bus),
                                                                    weakWindowExists(GTK_WINDOW(gobj())));
  systemThemeChannel_->install();
  registerPlugins(plugins_);
  plugins_.appLinks = std::move(appLinks);
  detach(tolvaMain({*this, content_, messengers_.librarySide(), plugins_}, app_));
}

MainWindow::~MainWindow() { windowChannel_->forgetWindow(); }

}  // namespace tolva
