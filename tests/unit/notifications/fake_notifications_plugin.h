/*
 * A fake notifications plug-in that records each call and can be made to fail or to hold
 * initialisation until the test releases it. Initialise counts its calls, can throw, or can park a
 * completer in pendingInits; only once that completer is finished by finishInits does it store the
 * activation handler. show and showWithButtons record their arguments before they may throw, so
 * failed attempts still appear in shown. click invokes the stored handler as the platform would
 * when a notification is clicked.
 */
#pragma once
// A recording NotificationsPlugin whose initialise and show can be made to
// fail or to wait until the test completes them.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "notifications/notifications_plugin.h"

namespace tolva {

class FakeNotificationsPlugin : public NotificationsPlugin {
 public:
  struct Shown {
    int id;
    std::string title;
    std::string body;
    std::optional<std::string> payload;
  };

  Task<void> initialize(ActivationHandler onActivated) override {
    // Counted before a possible failure, so initializeCalls includes failed attempts.
    ++initializeCalls;
    if (failInitialize) throw std::runtime_error("notification service unavailable");
    if (holdInitialize) {
      Completer<bool> gate;
      pendingInits.push_back(gate);
      co_await gate.wait();
    }
    // The handler is stored only after a held call is released, and never by a call that threw.
    handler = std::move(onActivated);
  }

  Task<void> show(int id, const std::string& title, const std::string& body,
                  const std::optional<std::string>& payload) override {
    // The notification is recorded before failShow is checked, so the identifier of a refused
    // notification is still visible to the test.
    shown.push_back({id, title, body, payload});
    if (failShow) throw std::runtime_error("daemon refused");
    co_return;
  }

  Task<void> showWithButtons(const std::string& title, const std::string& body, std::vector<Button> buttons) override {
    shownWithButtons.push_back({title, body, std::move(buttons)});
    if (failShow) throw std::runtime_error("daemon refused");
    co_return;
  }

  void click(const std::optional<std::string>& payload, const std::string& activationToken = {}) {
    handler(payload, activationToken);
  }

  struct ShownWithButtons {
    std::string title;
    std::string body;
    std::vector<Button> buttons;
  };
  std::vector<ShownWithButtons> shownWithButtons;

  bool failInitialize = false;
  bool failShow = false;
  bool holdInitialize = false;
  std::vector<Completer<bool>> pendingInits;
  void finishInits() {
    // The list is moved out first, so completions that resume other calls and add new gates do not
    // change the vector being iterated.
    auto pending = std::move(pendingInits);
    for (auto& gate : pending) gate.complete(true);
  }
  int initializeCalls = 0;
  ActivationHandler handler;
  std::vector<Shown> shown;
};

}  // namespace tolva
