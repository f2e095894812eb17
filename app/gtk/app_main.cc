#include "gtk/app_main.h"

#include "core/debug_log.h"
#include "gtk/tolva_clients_app.h"
#include "mcp_entry_actions.h"
#include "settings/preferences_store.h"
#include "settings/server_config.h"

namespace tolva {
namespace {

// Objects that live for the whole process; never freed before exit.
struct ProcessObjects {
  std::unique_ptr<ServerConfig> config;
  McpEntryActions entryActions;
  std::unique_ptr<TolvaClientsApp> app;
};

ProcessObjects& processObjects() {
  static auto* objects = new ProcessObjects();
  return *objects;
}

Task<void> startUp(AppHost host) {
  auto& objects = processObjects();
  if (!host.plugins.preferences) throw std::runtime_error("no preferences store is registered");
  PreferencesStore* store = co_await host.plugins.preferences->instance();
  objects.config = co_await ServerConfig::load(*store);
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
