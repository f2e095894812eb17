#pragma once
// NotificationService and the "showNotification" bridge handler.

#include <functional>

#include "core/task.h"
#include "core/value.h"
#include "notifications/notification_request.h"

namespace tolva {

class NotificationService {
 public:
  using PresentOperation = std::function<Task<void>(NotificationRequest)>;

  explicit NotificationService(PresentOperation present) : present_(std::move(present)) {}

  // Completes when the notification has been handed to the system.
  Task<void> show(NotificationRequest request) { co_await present_(std::move(request)); }

 private:
  PresentOperation present_;
};

inline constexpr const char* kShowNotificationTitleError = "showNotification requires a non-empty \"title\"";

// Answers {"ok": true, "title", "body"[, "target"]} once the notification is
// shown, or the failure envelope for a missing title. A failure to show is
// thrown, for the dispatcher to turn into "showNotification failed: ...".
Task<ValueMap> showNotificationHandler(NotificationService& service, const ValueMap& args);

}  // namespace tolva
