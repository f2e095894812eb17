#pragma once
// SystemThemeChannel: the library's side of "tolva/system_theme". It asks
// the runner whether the desktop's panel is light or dark and passes the
// runner's change announcements on to the tray, which swaps its icon.

#include <functional>

#include "channels/binary_messenger.h"
#include "channels/method_channel.h"
#include "core/task.h"

namespace tolva {

inline constexpr const char* kSystemThemeChannel = "tolva/system_theme";

class SystemThemeChannel {
 public:
  // Installs the handler for the runner's calls; construct exactly one.
  explicit SystemThemeChannel(BinaryMessenger& messenger);
  ~SystemThemeChannel();
  SystemThemeChannel(const SystemThemeChannel&) = delete;
  SystemThemeChannel& operator=(const SystemThemeChannel&) = delete;

  // True unless the runner answers "dark". A runner without the channel
  // means light, silently; other failures mean light after a log line.
  Task<bool> isLight();

  // Called with "is light" on every change the runner announces, without
  // waiting. Until it is set, announcements are ignored.
  std::function<Task<void>(bool isLight)> onThemeChanged;

  // Answers every runner call with no value; only "taskbarThemeChanged"
  // with a map argument has an effect.
  MethodReply _handleNativeCall(const MethodCall& call);

 private:
  MethodChannel channel_;
};

}  // namespace tolva
