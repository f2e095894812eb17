#pragma once
// TrayService: the tray menu's entries and what each of them does.

#include <functional>
#include <string>
#include <vector>

#include "core/task.h"
#include "tray/native_window_controller.h"
#include "tray/tray_menu_entry.h"

namespace tolva {

inline constexpr const char* kTrayLightIcon = "assets/tray_icon_macos_light.png";
inline constexpr const char* kTrayDarkIcon = "assets/tray_icon_macos_dark.png";

class TrayService {
 public:
  // `onOpenMcp` shows the window and then opens the page's MCP setup page.
  TrayService(NativeWindowController& window, std::function<Task<void>()> onOpenMcp)
      : window_(window), onOpenMcp_(std::move(onOpenMcp)) {}

  // "show", "mcp" and "quit", in that order.
  static std::vector<TrayMenuEntry> menuFor();

  // Unknown keys do nothing.
  Task<void> onMenuItemSelected(std::string key);

  NativeWindowController& window() { return window_; }

 private:
  NativeWindowController& window_;
  std::function<Task<void>()> onOpenMcp_;
};

}  // namespace tolva
