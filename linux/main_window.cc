#include "main_window.h"

#include "application_membership.h"
#include "channels/gtk_window_appearance.h"
#include "channels/portal_color_scheme.h"
#include "channels/unity_launcher_entry.h"
#include "core/debug_log.h"
#include "core/task.h"
#include "settings/preferences_store.h"
#include "register_plugins.h"

namespace tolva {
namespace {

// The store, when it opens at once (the key file does): the size must be
// known before the window is first shown. A store that opens later leaves
// the default size for this run.
PreferencesStore* openedPreferences(PluginRegistry& plugins) {
  if (!plugins.preferences) return nullptr;
  try {
    Task<PreferencesStore*> opening = plugins.preferences->instance();
    return opening.done() ? opening.result() : nullptr;
  } catch (const std::exception& error) {
    debugPrint(std::string("[window] cannot open the preferences: ") + error.what());
    return nullptr;
  }
}

}  // namespace

MainWindow::MainWindow(Gtk::Application& application, std::shared_ptr<AppLinksPlugin> appLinks)
    : content_(Gtk::Orientation::VERTICAL) {
  keepInApplicationWhileHidden(*this, application);
  set_title("Tolva AI");
  set_default_size(kDefaultWindowWidth, kDefaultWindowHeight);
  // An empty title bar widget: the content reaches the top edge and the
  // tab strip draws the window controls (client-side decorations).
  auto* titlebar = Gtk::make_managed<Gtk::Box>();
  titlebar->set_visible(false);
  set_titlebar(*titlebar);
  set_child(content_);
  // First the size is kept; then the library's handler (connected when it
  // starts) decides what the close does and ends the emission. This last
  // one only runs while no library handler is connected.
  signal_close_request().connect(
      [this] {
        detach(geometry_.save());
        return false;
      },
      false);
  signal_close_request().connect(
      [this] {
        set_visible(false);
        return true;
      },
      true);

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
  geometry_.restore(openedPreferences(plugins_));
  detach(tolvaMain({*this, content_, messengers_.librarySide(), plugins_}, app_));
}

MainWindow::~MainWindow() { windowChannel_->forgetWindow(); }

}  // namespace tolva
