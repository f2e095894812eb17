/*
 * Chooses between hiding and minimising when the main window is closed, and sends the one-time
 * tray notice in the background. onCloseRequested reads the tray seam and the stored flag, asks
 * decideWindowClose, then minimises or hides. The notice is detached, so the hide does not wait
 * for it. noticeStarted_ is set before the notice starts and cleared only when it fails while the
 * closer lives.
 */
#include "shell/window_close.h"

#include "core/debug_log.h"

namespace tolva {

WindowCloseDecision decideWindowClose(bool trayHostPresent, bool trayNoticeShown) {
  // Without a tray host no notice is requested, even one never shown.
  if (!trayHostPresent) return {.action = WindowCloseDecision::Action::minimize, .showTrayNotice = false};
  return {.action = WindowCloseDecision::Action::hideToTray, .showTrayNotice = !trayNoticeShown};
}

Task<void> WindowCloser::onCloseRequested() {
  // An empty seam counts as no tray host, so the window minimises.
  bool trayHost = seams_.trayHostPresent && seams_.trayHostPresent();
  // Any stored value other than exactly "true" counts as not shown.
  bool shown = noticeStarted_ || store_.getString(kTrayNoticeShownKey) == std::optional<std::string>("true");
  WindowCloseDecision decision = decideWindowClose(trayHost, shown);
  if (decision.action == WindowCloseDecision::Action::minimize) {
    debugPrint("[window] close: minimise, there is no tray host");
    co_await window_.minimize();
    co_return;
  }
  debugPrint("[window] close: hide to the tray");
  if (decision.showTrayNotice) {
    noticeStarted_ = true;
    detach(showTrayNotice());
  }
  co_await window_.hide();
}

Task<void> WindowCloser::showTrayNotice() {
  // The closer may be destroyed while notify or setString is suspended; after an await, `alive`
  // says whether members may still be touched.
  LifetimeGuard alive = lifetime_.guard();
  std::string failure;
  try {
    NotificationRequest notice{.title = kTrayNoticeTitle, .body = kTrayNoticeBody, .target = std::nullopt};
    co_await seams_.notify(std::move(notice));
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unknown error";
  }
  if (!failure.empty()) {
    // Not shown, so not remembered: the next hide tries again.
    debugPrint("[window] cannot show the tray notice: " + failure);
    if (alive) noticeStarted_ = false;
    co_return;
  }
  // A closer destroyed during the notice skips the write, so a later run may show the notice
  // again.
  if (!alive) co_return;
  try {
    co_await store_.setString(kTrayNoticeShownKey, "true");
  } catch (const std::exception& error) {
    // Shown once in this run all the same; a later run may show it again.
    debugPrint(std::string("[window] cannot remember the tray notice: ") + error.what());
  }
}

}  // namespace tolva
