/*
 * Keeps a single open-surface operation and stamps each registration with a rising id. Releasing a
 * registration clears the operation only when its id is still the current one.
 */
#include "shell/mcp_entry_actions.h"

#include <utility>

namespace tolva {

McpEntryActions::Registration::Registration(Registration&& other) noexcept
    : holder_(std::exchange(other.holder_, nullptr)), id_(other.id_) {}

McpEntryActions::Registration& McpEntryActions::Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    release();
    // The moved-from registration is left without a holder, so its destructor releases nothing.
    holder_ = std::exchange(other.holder_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

McpEntryActions::Registration::~Registration() { release(); }

void McpEntryActions::Registration::release() {
  // An older registration's id no longer matches, so its release leaves a newer shell's operation
  // in place.
  if (holder_ && holder_->currentId_ == id_) {
    holder_->open_ = nullptr;
    holder_->currentId_ = 0;
  }
  holder_ = nullptr;
}

McpEntryActions::Registration McpEntryActions::registerOpenMcpSurface(std::function<void()> open) {
  open_ = std::move(open);
  currentId_ = ++lastId_;
  return Registration(this, currentId_);
}

bool McpEntryActions::openMcpSurface() const {
  if (!open_) return false;
  // A copy: the operation may replace the registration while it runs.
  std::function<void()> open = open_;
  open();
  return true;
}

}  // namespace tolva
