#include "gtk/app_main.h"

#include "core/debug_log.h"
#include "gtk/tolva_clients_app.h"
#include "settings/preferences_store.h"
#include "settings/server_config.h"
#include "tray/native_window_controller.h"
#include "tray/system_theme_channel.h"
#include "tray/tray_bootstrap.h"
#include "tray/tray_service.h"

namespace tolva {

AppRuntime::AppRuntime() = default;

AppRuntime::~AppRuntime() {
  lifetime_.end();
  // The root holds the page, whose registration lives in the entry holder
  // and whose services use the configuration: it goes first.
  app_.reset();
}

// The tray's MCP action: bring the window to the front, then open the MCP
// surface of whichever shell is registered now (if any).
Task<void> AppRuntime::openMcpFromTray() {
  LifetimeGuard alive = lifetime_.guard();
  co_await windowController_->show();
  if (alive) entryActions_.openMcpSurface();
}

Task<void> AppRuntime::startUp(AppHost host) {
  LifetimeGuard alive = lifetime_.guard();
  if (!host.plugins.preferences) throw std::runtime_error("no preferences store is registered");
  PreferencesStore* store = co_await host.plugins.preferences->instance();
  if (!alive) co_return;
  config_ = co_await ServerConfig::load(*store);
  if (!alive) co_return;
  windowController_ = std::make_unique<NativeWindowController>(host.messenger);
  trayService_ = std::make_unique<TrayService>(*windowController_, [this] { return openMcpFromTray(); });
  // The theme channel exists before the tray starts, so the tray can ask it.
  themeChannel_ = std::make_unique<SystemThemeChannel>(host.messenger);
  trayBootstrap_ = std::make_unique<TrayBootstrap>(*trayService_, *themeChannel_, host.plugins.tray.get());
  // The tray comes up beside the page, not before it: the shell starts it
  // right after the home tab's load has started (ShellServices::start), so
  // its bus round trips never delay the page. It catches its own failures.
  app_ = std::make_unique<TolvaClientsApp>(host.window, host.contentArea, *config_, entryActions_, host.messenger,
                                           host.plugins, [this] { detach(trayBootstrap_->initialize()); });
}

Task<void> tolvaMain(AppHost host, AppRuntime& runtime) {
  try {
    co_await runtime.startUp(host);
  } catch (const std::exception& e) {
    // Without its configuration the application cannot show anything.
    debugPrint(std::string("[startup] failed: ") + e.what());
    throw;
  }
}

}  // namespace tolva
