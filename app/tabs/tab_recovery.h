#pragma once
// TabRecovery: what a tab shows when its page cannot be shown, and how it
// comes back.
//
//  - A main-frame load that fails for a reason the user should see (see
//    own_page.h) replaces the page with the failure page; the tab retries
//    by itself on a bounded schedule and whenever the network comes back
//    (retryAll), and on the page's Retry button.
//  - A web process that stopped leaves every tab it served with the
//    "This page stopped" page. The tab on screen reloads when the user
//    presses Reload; a tab that was hidden reloads when it is next shown,
//    since the user is then looking at it and wants its page.
//  - A page of the web that commits ends both.
//
// Example, tabs A (active) and B on one web process that crashes:
//   A shows "This page stopped" and waits for Reload;
//   B shows it too, and loads its URL again when activated.

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "core/lifetime.h"
#include "tabs/tabs_controller.h"
#include "webview/own_page.h"
#include "webview/web_view.h"

namespace tolva {

struct TabRecoverySeams {
  // The colours of the theme on screen.
  std::function<OwnPageColors()> colors;
  // Runs the callback once after the delay, on the main loop. Empty: no
  // automatic retries on a schedule.
  std::function<void(std::chrono::milliseconds, std::function<void()>)> runLater;
  // Opens the server base dialog ("Change server base…").
  std::function<void()> openServerBaseDialog;
};

class TabRecovery {
 public:
  TabRecovery(TabsController& tabs, TabRecoverySeams seams);
  ~TabRecovery();
  TabRecovery(const TabRecovery&) = delete;
  TabRecovery& operator=(const TabRecovery&) = delete;

  // A main-frame load of `url` failed with the engine's error type name.
  // True when the failure page now replaces the engine's own.
  bool onLoadFailed(const std::string& tabId, WebViewController& controller, const std::string& url,
                    const std::string& errorType);
  void onPageCommitted(const std::string& tabId, bool ownPage);
  void onWebProcessTerminated(const std::string& tabId, WebViewController& controller, bool shown);
  void onOwnPageAction(const std::string& tabId, WebViewController& controller, OwnPageAction action);
  // The tab's view is now the one on screen.
  void onTabShown(const std::string& tabId);
  // The network came back: every tab on the failure page tries again.
  void retryAll();
  void forget(const std::string& tabId);

 private:
  struct State {
    TabPage page = TabPage::web;
    std::string url;
    LoadFailureKind kind = LoadFailureKind::other;
    int attempt = 0;      // automatic retries made for this failure
    int generation = 0;   // bumped by every retry, so older timers do nothing
    bool reloadWhenShown = false;
    WebViewController* controller = nullptr;
  };

  void retry(const std::string& tabId, State& state);
  void scheduleRetry(const std::string& tabId, State& state);

  TabsController& tabs_;
  TabRecoverySeams seams_;
  std::map<std::string, State> states_;
  Lifetime lifetime_;
};

}  // namespace tolva
