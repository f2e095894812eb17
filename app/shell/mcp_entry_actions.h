#pragma once
// McpEntryActions: lets code outside the web shell (the tray's MCP action)
// reach the shell's operation that opens the MCP setup surface.
//
// A shell registers its operation and keeps the registration it gets back;
// dropping the registration clears the holder, unless a newer shell has
// registered since, whose operation then stays. Example:
//   first = register(A);  second = register(B);  open() runs B;
//   first dropped -> open() still runs B;  second dropped -> open() runs nothing.

#include <cstdint>
#include <functional>

namespace tolva {

class McpEntryActions {
 public:
  class Registration {
   public:
    Registration() = default;
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    ~Registration();

   private:
    friend class McpEntryActions;
    Registration(McpEntryActions* holder, uint64_t id) : holder_(holder), id_(id) {}
    void release();

    McpEntryActions* holder_ = nullptr;
    uint64_t id_ = 0;
  };

  McpEntryActions() = default;
  McpEntryActions(const McpEntryActions&) = delete;
  McpEntryActions& operator=(const McpEntryActions&) = delete;

  // The holder must outlive the registration.
  [[nodiscard]] Registration registerOpenMcpSurface(std::function<void()> open);

  // Runs the registered operation; false when no shell has one registered.
  bool openMcpSurface() const;

 private:
  std::function<void()> open_;
  uint64_t currentId_ = 0;
  uint64_t lastId_ = 0;
};

}  // namespace tolva
