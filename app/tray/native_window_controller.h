#pragma once
// NativeWindowController: the library's client of the "tolva/window"
// channel. Stateless; a runner without a handler is ignored silently.

#include <string>

#include "channels/binary_messenger.h"
#include "core/task.h"

namespace tolva {

inline constexpr const char* kWindowChannel = "tolva/window";

class NativeWindowController {
 public:
  explicit NativeWindowController(BinaryMessenger& messenger) : messenger_(messenger) {}
  Task<void> show() { return invoke("show"); }
  Task<void> hide() { return invoke("hide"); }
  Task<void> quit() { return invoke("quit"); }
  Task<void> startDrag() { return invoke("startDrag"); }
  // Beyond show, hide, drag and quit: what a window without a title bar
  // needs from its strip and its close button.
  Task<void> minimize() { return invoke("minimize"); }
  Task<void> toggleMaximized() { return invoke("toggleMaximized"); }
  Task<void> showWindowMenu() { return invoke("showWindowMenu"); }

 private:
  Task<void> invoke(std::string method);
  BinaryMessenger& messenger_;
};

}  // namespace tolva
