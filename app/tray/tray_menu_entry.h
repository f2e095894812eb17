#pragma once

#include <string>

namespace tolva {

// One entry of the tray's context menu: the key that a click reports and
// the label the user reads.
struct TrayMenuEntry {
  std::string key;
  std::string label;
  bool operator==(const TrayMenuEntry& other) const = default;
};

}  // namespace tolva
