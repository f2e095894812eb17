#pragma once
// What closing the main window does. With a tray host the window hides and
// the program keeps running behind the tray icon; the first time, a
// notification says so, once per user. Without a tray host a hidden window
// could not be reached again (no icon to click), so the window is
// minimised instead and stays in the task bar.

#include <functional>

#include "core/lifetime.h"
#include "core/task.h"
#include "notifications/notification_request.h"
#include "settings/preferences_store.h"
#include "tray/native_window_controller.h"

namespace tolva {

// "true" once the keeps-running notice has been shown.
inline constexpr const char* kTrayNoticeShownKey = "tolva.tray_notice_shown";
inline constexpr const char* kTrayNoticeTitle = "Tolva AI is still running";
inline constexpr const char* kTrayNoticeBody =
    "Closing the window keeps Tolva AI running in the tray. Use Quit in its menu to end it.";

struct WindowCloseDecision {
  enum class Action { hideToTray, minimize };
  Action action = Action::minimize;
  bool showTrayNotice = false;
  bool operator==(const WindowCloseDecision&) const = default;
};

WindowCloseDecision decideWindowClose(bool trayHostPresent, bool trayNoticeShown);

struct WindowCloseSeams {
  // Whether a tray host shows the program's icon right now.
  std::function<bool()> trayHostPresent;
  // Shows a notification; throws when it cannot.
  std::function<Task<void>(NotificationRequest)> notify;
};

class WindowCloser {
 public:
  // `store` and `window` outlive the closer.
  WindowCloser(PreferencesStore& store, NativeWindowController& window, WindowCloseSeams seams)
      : store_(store), window_(window), seams_(std::move(seams)) {}
  ~WindowCloser() { lifetime_.end(); }

  // The user asked to close the window.
  Task<void> onCloseRequested();

 private:
  Task<void> showTrayNotice();

  PreferencesStore& store_;
  NativeWindowController& window_;
  WindowCloseSeams seams_;
  // The notice is asked for once per run even while its write is pending.
  bool noticeStarted_ = false;
  Lifetime lifetime_;
};

}  // namespace tolva
