#pragma once
// NotificationRequest: what a page asks to show through "showNotification".

#include <cstddef>
#include <optional>
#include <string>

#include "core/value.h"

namespace tolva {

struct NotificationRequest {
  // Not blank, and kept exactly as the page sent it (surrounding blanks
  // included).
  std::string title;
  std::string body;
  // Never the empty text: an empty target counts as none.
  std::optional<std::string> target;

  bool operator==(const NotificationRequest& other) const = default;

  // "NotificationRequest(title: T, body: B, target: X)", X being null when
  // there is no target.
  std::string toString() const;

  // Reads the bridge's argument map loosely: a non-text body is the empty
  // text, a non-text or empty target is none, and a missing, non-text or
  // blank title gives none.
  static std::optional<NotificationRequest> tryParse(const ValueMap& args);
};

}  // namespace tolva

template <>
struct std::hash<tolva::NotificationRequest> {
  std::size_t operator()(const tolva::NotificationRequest& request) const noexcept;
};
