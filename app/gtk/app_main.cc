#include "gtk/app_main.h"

#include "core/debug_log.h"
#include "gtk/tolva_clients_app.h"
#include "settings/preferences_store.h"
#include "settings/server_config.h"
#include "shell/mcp_entry_actions.h"
#include "tray/native_window_controller.h"
#include "tray/system_theme_channel.h"
#include "tray/tray_bootstrap.h"
#include "tray/tray_service.h"

namespace tolva {
namespace {

// Objects that live for the whole process; never freed before exit.
struct ProcessObjects {
  std::unique_ptr<ServerConfig> config;
  McpEntryActions entryActions;
  std::unique_ptr<NativeWindowController> windowController;
  std::unique_ptr<SystemThemeChannel> themeChannel;
  std::unique_ptr<TrayService> trayService;
  std::unique_ptr<TrayBootstrap> trayBootstrap;
  std::unique_ptr<TolvaClientsApp> app;
};

ProcessObjects& processObjects() {
  static auto* objects = new ProcessObjects();
  return *objects;
}

// The tray's MCP action: bring the window to the front, then open the MCP
// surface of whichever page is registered now (if any).
Task<void> openMcpFromTray() {
  auto& objects = processObjects();
  co_await objects.windowController->show();
  objects.entryActions.openMcpSurface();
}

Task<void> startUp(AppHost host) {
  auto& objects = processObjects();
  if (!host.plugins.preferences) throw std::runtime_error("no preferences store is registered");
  PreferencesStore* store = co_await host.plugins.preferences->instance();
  objects.config = co_await ServerConfig::load(*store);
  objects.windowController = std::make_unique<NativeWindowController>(host.messenger);
  objects.trayService = std::make_unique<TrayService>(*objects.windowController, &openMcpFromTray);
  // The theme channel exists before the tray starts, so the tray can ask it.
  objects.themeChannel = std::make_unique<SystemThemeChannel>(host.messenger);
  objects.trayBootstrap =
      std::make_unique<TrayBootstrap>(*objects.trayService, *objects.themeChannel, host.plugins.tray.get());
  co_await objects.trayBootstrap->initialize();
  objects.app = std::make_unique<TolvaClientsApp>(host.window, host.contentArea, *objects.config,
                                                  objects.entryActions, host.messenger, host.plugins);
}

}  // namespace

Task<void> tolvaMain(AppHost host) {
  try {
    co_await startUp(host);
  } catch (const std::exception& e) {
    // Without its configuration the application cannot show anything.
    debugPrint(std::string("[startup] failed: ") + e.what());
    throw;
  }
}

TolvaClientsApp* runningApp() { return processObjects().app.get(); }

}  // namespace tolva
