/*
 * Defines the tray menu's three entries and dispatches a clicked key to the window controller or
 * to the MCP callback.
 */
#include "tray/tray_service.h"

namespace tolva {

std::vector<TrayMenuEntry> TrayService::menuFor() {
  return {
      {"show", "Show Tolva AI"},
      {"mcp", "Install Tolva MCP\u2026"},
      {"quit", "Quit Tolva AI"},
  };
}

Task<void> TrayService::onMenuItemSelected(std::string key) {
  if (key == "show") {
    co_await window_.show();
  } else if (key == "mcp") {
    // An empty callback makes "mcp" do nothing.
    if (onOpenMcp_) co_await onOpenMcp_();
  } else if (key == "quit") {
    co_await window_.quit();
  }
}

}  // namespace tolva
