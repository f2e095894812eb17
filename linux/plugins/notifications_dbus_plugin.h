#pragma once
// Desktop notifications over org.freedesktop.Notifications. Each Notify
// carries a "default" action; when the daemon reports that action for one
// of our notifications, the payload given at show time goes to the
// activation handler, with the activation token that a daemon may send
// just before (the ActivationToken signal of version 1.2 of the
// specification). Closed notifications are forgotten.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/lifetime.h"
#include "gobject_ptr.h"
#include "notifications/notifications_plugin.h"

namespace tolva {

inline constexpr const char* kDesktopEntryId = "com.corvane.Tolva";

class DbusNotificationsPlugin : public NotificationsPlugin {
 public:
  // An empty `busAddress` means the user's session bus; tests pass the
  // address of a private bus.
  explicit DbusNotificationsPlugin(std::string busAddress = {});
  ~DbusNotificationsPlugin() override;
  DbusNotificationsPlugin(const DbusNotificationsPlugin&) = delete;
  DbusNotificationsPlugin& operator=(const DbusNotificationsPlugin&) = delete;

  // Connects, listens for clicks and asks the daemon for its capabilities;
  // fails when no notification daemon answers.
  Task<void> initialize(ActivationHandler onActivated) override;
  Task<void> show(int id, const std::string& title, const std::string& body,
                  const std::optional<std::string>& payload) override;

  // A notification of the program's own (the updater's): a click runs
  // `onClicked` instead of the page's activation handler.
  Task<void> showWithAction(const std::string& title, const std::string& body, std::function<void()> onClicked);
  Task<void> showWithButtons(const std::string& title, const std::string& body, std::vector<Button> buttons) override;

 private:
  Task<GDBusConnection*> connection();
  Task<void> ensureListening();
  // `buttons` are the labels of actions "button-1", "button-2", ...
  // Both lists are taken by value: the coroutine keeps them across its waits.
  Task<uint32_t> notify(std::string title, std::string body, std::vector<std::string> buttons,
                        std::string defaultLabel);
  void onSignal(const char* member, GVariant* parameters);
  // True when `serverId` is a notification with buttons (the action ran, if known).
  bool runButtonAction(uint32_t serverId, const char* action);

  std::string busAddress_;
  GObjectPtr<GDBusConnection> connection_;
  guint actionSubscription_ = 0;
  guint closedSubscription_ = 0;
  guint tokenSubscription_ = 0;
  bool bodyMarkup_ = false;
  bool capabilitiesKnown_ = false;
  bool loggedUnavailable_ = false;
  ActivationHandler onActivated_;
  // Daemon-assigned id -> the actions of its buttons, in order.
  std::map<uint32_t, std::vector<std::function<void()>>> buttonActions_;
  // Daemon-assigned notification id -> what a click on it does, given the
  // click's activation token.
  std::map<uint32_t, std::function<void(const std::string& activationToken)>> clickActions_;
  // Daemon-assigned notification id -> the token of the click that the
  // daemon is about to report.
  std::map<uint32_t, std::string> activationTokens_;
  // Lets callbacks that outlive the plug-in see that it is gone.
  Lifetime lifetime_;
};

}  // namespace tolva
