#pragma once
// The one list of keyboard shortcuts. The user interface registers each
// entry's accelerators on its "app." action and builds the shortcuts window
// from the same list, so a shortcut that works is always one the user can
// look up, and the other way round.

#include <span>
#include <string_view>
#include <vector>

namespace tolva {

struct Shortcut {
  // The action's name without its "app." prefix.
  std::string_view action;
  // GTK accelerator strings; the first one is the one shown.
  std::vector<std::string_view> accelerators;
  // What the shortcut does, as the shortcuts window says it.
  std::string_view title;
  // The shortcuts window's group, in order of first appearance.
  std::string_view section;
  // What the shortcuts window shows, in its syntax ("<Alt>1...<Alt>8",
  // alternatives separated by spaces), when that is not every accelerator:
  // keys a widget handles itself, or fewer of the alternatives. Rows with an
  // empty title share the line of the row above them.
  std::string_view shown = {};
};

std::span<const Shortcut> applicationShortcuts();

}  // namespace tolva
