#pragma once
// The library's start-up routine. The runner hands it the main window, the
// window's content area, its end of the channel messenger and the plug-ins,
// and keeps the objects start-up creates in an AppRuntime next to them.

#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include <memory>

#include "channels/binary_messenger.h"
#include "core/lifetime.h"
#include "core/task.h"
#include "gtk/plugin_registry.h"
#include "shell/mcp_entry_actions.h"

namespace tolva {

class NativeWindowController;
class ServerConfig;
class SystemThemeChannel;
class TolvaClientsApp;
class TrayBootstrap;
class TrayService;

struct AppHost {
  Gtk::Window& window;
  Gtk::Box& contentArea;
  BinaryMessenger& messenger;
  PluginRegistry& plugins;
};

// The objects that live as long as the application: the configuration, the
// MCP entry holder, the tray and the application root. The runner owns it
// beside the window, messenger and plug-ins it refers to, and drops it
// before them; it takes the root down first and the configuration last.
class AppRuntime {
 public:
  AppRuntime();
  ~AppRuntime();
  AppRuntime(const AppRuntime&) = delete;
  AppRuntime& operator=(const AppRuntime&) = delete;

 private:
  friend Task<void> tolvaMain(AppHost host, AppRuntime& runtime);
  Task<void> startUp(AppHost host);
  Task<void> openMcpFromTray();

  std::unique_ptr<ServerConfig> config_;
  McpEntryActions entryActions_;
  std::unique_ptr<NativeWindowController> windowController_;
  std::unique_ptr<SystemThemeChannel> themeChannel_;
  std::unique_ptr<TrayService> trayService_;
  std::unique_ptr<TrayBootstrap> trayBootstrap_;
  std::unique_ptr<TolvaClientsApp> app_;
  // Start-up and the tray's action wait; they stop if the runtime went away.
  Lifetime lifetime_;
};

// Runs once per process, creating the application in `runtime`.
Task<void> tolvaMain(AppHost host, AppRuntime& runtime);

}  // namespace tolva
