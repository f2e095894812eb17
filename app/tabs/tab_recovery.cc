/*
 * Keeps a per-tab recovery state, keyed by tab id, for tabs showing the failure page or the
 * stopped page. A load failure or a web-process crash replaces the page with one of the client's
 * own pages and reports it to the tabs controller. From then on, timers, the network returning,
 * the page's buttons or the tab being shown can all lead to a reload of the remembered URL. A
 * generation counter in each state lets late timers notice that their failure is already stale.
 * The lifetime guard, ended in the destructor, stops callbacks that fire after the object is gone.
 */
#include "tabs/tab_recovery.h"

#include "core/debug_log.h"
#include "diagnostics/webview_diagnostics.h"

namespace tolva {

TabRecovery::TabRecovery(TabsController& tabs, TabRecoverySeams seams) : tabs_(tabs), seams_(std::move(seams)) {}

TabRecovery::~TabRecovery() { lifetime_.end(); }

bool TabRecovery::onLoadFailed(const std::string& tabId, WebViewController& controller, const std::string& url,
                               const std::string& errorType) {
  LoadFailureKind kind = classifyLoadFailure(errorType);
  if (!showsFailurePage(kind)) return false;
  State& state = states_[tabId];
  // A retry that failed again keeps counting; a new address starts over.
  if (state.page != TabPage::failed || state.url != url) state.attempt = 0;
  state.page = TabPage::failed;
  state.url = url;
  state.kind = kind;
  state.reloadWhenShown = false;
  state.controller = &controller;
  // Raising the generation makes any timer scheduled for an earlier failure of this tab do
  // nothing.
  ++state.generation;
  OwnPageColors colors = seams_.colors ? seams_.colors() : OwnPageColors{};
  controller.showOwnPage(failurePageHtml(kind, url, colors), url);
  debugPrint("[wv] failure page for " + loggableUrl(url) + " (" + errorType + ")");
  tabs_.setShownPage(tabId, TabPage::failed);
  scheduleRetry(tabId, state);
  return true;
}

void TabRecovery::onPageCommitted(const std::string& tabId, bool ownPage) {
  // Committing one of the client's own pages, such as the failure page just shown, must not clear
  // the state it belongs to.
  if (ownPage) return;
  states_.erase(tabId);
  tabs_.setShownPage(tabId, TabPage::web);
}

void TabRecovery::onWebProcessTerminated(const std::string& tabId, WebViewController& controller, bool shown) {
  std::string url = controller.currentUrl().value_or("");
  // Falls back to the URL the controller model holds when the web view no longer reports one.
  if (url.empty()) {
    for (const auto& tab : tabs_.tabs())
      if (tab->id == tabId) url = tab->url;
  }
  State& state = states_[tabId];
  state.page = TabPage::stopped;
  state.url = url;
  // Only a hidden tab reloads by itself, when onTabShown runs; the tab on screen waits for the
  // page's Reload action.
  state.reloadWhenShown = !shown;
  state.controller = &controller;
  ++state.generation;
  OwnPageColors colors = seams_.colors ? seams_.colors() : OwnPageColors{};
  controller.showOwnPage(stoppedPageHtml(url, colors), url);
  debugPrint("[wv] stopped page for " + loggableUrl(url));
  tabs_.setShownPage(tabId, TabPage::stopped);
}

void TabRecovery::onOwnPageAction(const std::string& tabId, WebViewController& controller, OwnPageAction action) {
  // Changing the server base works even for a tab without recovery state.
  if (action == OwnPageAction::changeServerBase) {
    if (seams_.openServerBaseDialog) seams_.openServerBaseDialog();
    return;
  }
  auto it = states_.find(tabId);
  if (it == states_.end()) return;
  it->second.controller = &controller;
  // A retry the user asked for restarts the automatic schedule from its first delay.
  it->second.attempt = 0;
  retry(tabId, it->second);
}

void TabRecovery::onTabShown(const std::string& tabId) {
  auto it = states_.find(tabId);
  if (it == states_.end() || !it->second.reloadWhenShown) return;
  it->second.reloadWhenShown = false;
  retry(tabId, it->second);
}

void TabRecovery::retryAll() {
  for (auto& [tabId, state] : states_) {
    // Stopped pages, and failures whose kind does not retry by itself, are left alone.
    if (state.page != TabPage::failed || !retriesByItself(state.kind)) continue;
    state.attempt = 0;
    retry(tabId, state);
  }
}

void TabRecovery::forget(const std::string& tabId) { states_.erase(tabId); }

void TabRecovery::retry(const std::string& tabId, State& state) {
  // The generation is raised before the early return, so even a retry that cannot load still
  // cancels pending timers.
  ++state.generation;
  if (!state.controller || state.url.empty()) return;
  debugPrint("[wv] retrying " + loggableUrl(state.url) + " in " + tabId);
  detach(state.controller->loadUrl(state.url));
}

void TabRecovery::scheduleRetry(const std::string& tabId, State& state) {
  // Without runLater, or once automaticRetryDelay returns no delay for this attempt, the schedule
  // ends and only manual or network-driven retries remain.
  if (!seams_.runLater || !retriesByItself(state.kind)) return;
  auto delay = automaticRetryDelay(state.attempt);
  if (!delay) return;
  int generation = state.generation;
  seams_.runLater(*delay, [this, alive = lifetime_.guard(), tabId, generation] {
    if (!alive) return;
    auto it = states_.find(tabId);
    if (it == states_.end() || it->second.generation != generation || it->second.page != TabPage::failed) return;
    // The attempt is raised before retrying, so if this load fails again onLoadFailed keeps the
    // higher count.
    ++it->second.attempt;
    retry(tabId, it->second);
  });
}

}  // namespace tolva
