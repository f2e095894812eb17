#pragma once
// LocalNotificationPresenter: shows NotificationRequests through the
// platform's notification service and hands a clicked notification's target,
// with the click's activation token, to the web shell page.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/lifetime.h"
#include "core/task.h"
#include "notifications/notification_request.h"
#include "notifications/notifications_plugin.h"

namespace tolva {

class LocalNotificationPresenter {
 public:
  using ActivationCallback =
      std::function<void(const std::optional<std::string>& target, const std::string& activationToken)>;

  LocalNotificationPresenter(ActivationCallback onActivated, NotificationsPlugin& plugin)
      : onActivated_(std::move(onActivated)), plugin_(plugin) {}
  ~LocalNotificationPresenter() { lifetime_.end(); }
  LocalNotificationPresenter(const LocalNotificationPresenter&) = delete;
  LocalNotificationPresenter& operator=(const LocalNotificationPresenter&) = delete;

  // Initialises the platform service once. A failure leaves the presenter
  // uninitialised, so the next call tries again.
  Task<void> ensureInitialized();

  // Identifiers are 0, 1, 2... in the order of the calls, each taken before
  // the presenter waits, and never reused even when showing fails.
  Task<void> present(NotificationRequest request);

  bool initialized() const { return initialized_; }

 private:
  ActivationCallback onActivated_;
  NotificationsPlugin& plugin_;
  bool initialized_ = false;
  int nextId_ = 0;
  // The plug-in outlives the page that owns this presenter; a click after
  // the page is gone must not reach it.
  Lifetime lifetime_;
};

}  // namespace tolva
