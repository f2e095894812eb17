#pragma once

#include <functional>

namespace tolva {

// Lets code outside the web shell page (the tray's MCP action) reach the
// page's operation that opens the MCP setup surface. The page sets it while
// it exists and clears it when it goes away.
struct McpEntryActions {
  std::function<void()> openMcpSurface;
  // Which page registered the operation, so a page clears only its own.
  const void* owner = nullptr;
};

}  // namespace tolva
