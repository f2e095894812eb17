#pragma once
// NativeWindowController: the library's client of the "tolva/window"
// channel. Stateless; a runner without a handler is ignored silently.
//
// "show" brings the window forward: shown, raised and focused. When the
// user's action came with an activation token from the desktop (a
// notification server's click, a tray host's activation), the token goes
// with the call as {"activationToken": token}: on Wayland a window may take
// the focus only with one.

#include <string>

#include "channels/binary_messenger.h"
#include "core/task.h"
#include "core/value.h"

namespace tolva {

inline constexpr const char* kWindowChannel = "tolva/window";
// The key of "show"'s argument map that carries the activation token.
inline constexpr const char* kActivationTokenKey = "activationToken";

class NativeWindowController {
 public:
  explicit NativeWindowController(BinaryMessenger& messenger) : messenger_(messenger) {}
  Task<void> show(const std::string& activationToken = {});
  Task<void> hide() { return invoke("hide"); }
  Task<void> quit() { return invoke("quit"); }
  Task<void> startDrag() { return invoke("startDrag"); }
  // Beyond show, hide, drag and quit: what a window without a title bar
  // needs from its strip and its close button.
  Task<void> minimize() { return invoke("minimize"); }
  Task<void> toggleMaximized() { return invoke("toggleMaximized"); }
  Task<void> showWindowMenu() { return invoke("showWindowMenu"); }

 private:
  Task<void> invoke(std::string method, Value arguments = Value());
  BinaryMessenger& messenger_;
};

}  // namespace tolva
