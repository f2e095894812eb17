#include "shell/shortcuts.h"

namespace tolva {

std::span<const Shortcut> applicationShortcuts() {
  static const std::vector<Shortcut> shortcuts = {
      {"server-base", {"<Control>comma"}, "Change the server base URL", "Application"},
      {"quit", {"<Control>q"}, "Quit", "Application"},
  };
  return shortcuts;
}

}  // namespace tolva
