/*
 * Bridges the page's "showNotification" call to NotificationService.
 */
#include "notifications/notification_service.h"

namespace tolva {

Task<ValueMap> showNotificationHandler(NotificationService& service, const ValueMap& args) {
  auto request = NotificationRequest::tryParse(args);
  // A missing or blank title is answered at once, without calling the service.
  if (!request) co_return ValueMap{{"ok", false}, {"error", kShowNotificationTitleError}};
  co_await service.show(*request);
  // The answer echoes the parsed fields, with the title untrimmed.
  ValueMap answer{{"ok", true}, {"title", request->title}, {"body", request->body}};
  if (request->target) answer.set("target", *request->target);
  co_return answer;
}

}  // namespace tolva
