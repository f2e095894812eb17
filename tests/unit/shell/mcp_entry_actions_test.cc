/*
 * Checks that McpEntryActions runs only the newest registered open-surface callback and that
 * openMcpSurface reports whether any callback ran. It also checks that a Registration handle
 * clears its callback only when it is the current registration and it is destroyed or overwritten,
 * and that moving a handle moves this duty with it.
 */
#include "shell/mcp_entry_actions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolva {
namespace {

TEST(McpEntryActions, TheNewestRegistrationWinsAndOnlyItsOwnerClearsIt) {
  McpEntryActions holder;
  std::vector<std::string> opened;
  EXPECT_FALSE(holder.openMcpSurface()) << "nothing registered yet";

  std::optional<McpEntryActions::Registration> first =
      holder.registerOpenMcpSurface([&] { opened.push_back("first"); });
  std::optional<McpEntryActions::Registration> second =
      holder.registerOpenMcpSurface([&] { opened.push_back("second"); });
  EXPECT_TRUE(holder.openMcpSurface());
  // The first handle is no longer current, so dropping it must leave the second callback in place.
  first.reset();
  EXPECT_TRUE(holder.openMcpSurface()) << "dropping an older registration leaves the newer one";
  // Moving a registration keeps it; only the moved-to object clears it.
  McpEntryActions::Registration moved = std::move(*second);
  second.reset();
  EXPECT_TRUE(holder.openMcpSurface());
  // Assigning an empty Registration over the moved-to handle releases the callback it held.
  moved = McpEntryActions::Registration();
  EXPECT_FALSE(holder.openMcpSurface());
  // Three calls succeeded, and each of them reached the second callback.
  EXPECT_EQ(opened, (std::vector<std::string>{"second", "second", "second"}));
}

}  // namespace
}  // namespace tolva
