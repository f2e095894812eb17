#include "notifications/local_notification_presenter.h"

namespace tolva {

Task<void> LocalNotificationPresenter::ensureInitialized() {
  if (initialized_) co_return;
  auto alive = alive_;
  co_await plugin_.initialize([this, alive](const std::optional<std::string>& payload) {
    if (*alive && onActivated_) onActivated_(payload);
  });
  if (!*alive) co_return;
  initialized_ = true;
}

Task<void> LocalNotificationPresenter::present(NotificationRequest request) {
  co_await ensureInitialized();
  int id = nextId_++;
  co_await plugin_.show(id, request.title, request.body, request.target);
}

}  // namespace tolva
