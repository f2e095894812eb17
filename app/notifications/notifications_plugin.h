#pragma once
// NotificationsPlugin: the platform's local notification service. The Linux
// program implements it over org.freedesktop.Notifications; tests use a
// recording fake.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/task.h"

namespace tolva {

class NotificationsPlugin {
 public:
  // Receives the payload of a notification the user clicked (none when the
  // notification was shown without one) and the activation token that the
  // notification service gave with the click, empty when it gave none (the
  // window needs one to come forward on Wayland).
  using ActivationHandler =
      std::function<void(const std::optional<std::string>& payload, const std::string& activationToken)>;

  virtual ~NotificationsPlugin() = default;

  // Prepares the service and installs the activation handler, replacing an
  // earlier one. Completes when the service is ready; throws when it is not.
  virtual Task<void> initialize(ActivationHandler onActivated) = 0;

  // Completes when the notification has been handed to the system.
  // `id` is the client's own identifier for the notification.
  virtual Task<void> show(int id, const std::string& title, const std::string& body,
                          const std::optional<std::string>& payload) = 0;

  // A notification of the client's own with buttons (a finished download's
  // "Open" and "Show in Folder"). A click on the notification itself runs
  // the first button's action. Completes when the notification is shown.
  struct Button {
    std::string label;
    std::function<void()> onInvoked;
  };
  virtual Task<void> showWithButtons(const std::string& title, const std::string& body,
                                     std::vector<Button> buttons) = 0;
};

}  // namespace tolva
