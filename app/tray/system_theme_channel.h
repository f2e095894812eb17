#pragma once
// SystemThemeChannel: the library's side of "tolva/system_theme", which
// tells whether the taskbar (the tray's background) is light or dark.

#include <functional>

#include "channels/binary_messenger.h"
#include "channels/method_channel.h"
#include "core/task.h"

namespace tolva {

inline constexpr const char* kSystemThemeChannel = "tolva/system_theme";

class SystemThemeChannel {
 public:
  using ThemeChangedCallback = std::function<Task<void>(bool isLight)>;

  // Installs the handler for the runner's "taskbarThemeChanged" calls.
  explicit SystemThemeChannel(BinaryMessenger& messenger);
  ~SystemThemeChannel();

  // True unless the runner answers "dark". Never fails.
  Task<bool> isLight();

  // Until this is set, appearance changes from the runner are ignored.
  void setOnThemeChanged(ThemeChangedCallback callback) { onThemeChanged_ = std::move(callback); }

 private:
  MethodReply handleNativeCall(const MethodCall& call);
  MethodChannel channel_;
  ThemeChangedCallback onThemeChanged_;
};

}  // namespace tolva
