#include "notifications/local_notification_presenter.h"

namespace tolva {

Task<void> LocalNotificationPresenter::ensureInitialized() {
  if (initialized_) co_return;
  auto alive = lifetime_.guard();
  // Named, not a temporary of the co_await expression: g++ 12 destroys
  // closures and aggregates made there twice (fixed in later releases).
  NotificationsPlugin::ActivationHandler handler = [this, alive](const std::optional<std::string>& payload,
                                                                 const std::string& activationToken) {
    if (alive && onActivated_) onActivated_(payload, activationToken);
  };
  co_await plugin_.initialize(std::move(handler));
  if (!alive) co_return;
  initialized_ = true;
}

Task<void> LocalNotificationPresenter::present(NotificationRequest request) {
  co_await ensureInitialized();
  int id = nextId_++;
  co_await plugin_.show(id, request.title, request.body, request.target);
}

}  // namespace tolva
