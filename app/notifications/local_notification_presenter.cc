#include "notifications/local_notification_presenter.h"

namespace tolva {

Task<void> LocalNotificationPresenter::ensureInitialized() {
  if (initialized_) co_return;
  // The handler may outlive a failed attempt inside the plug-in; it only
  // forwards to the callback, which lives as long as the presenter.
  co_await plugin_.initialize([this](const std::optional<std::string>& payload) {
    if (onActivated_) onActivated_(payload);
  });
  initialized_ = true;
}

Task<void> LocalNotificationPresenter::present(NotificationRequest request) {
  co_await ensureInitialized();
  int id = nextId_++;
  co_await plugin_.show(id, request.title, request.body, request.target);
}

}  // namespace tolva
