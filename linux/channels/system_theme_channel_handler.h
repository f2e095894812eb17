#pragma once
// The runner's side of "tolva/system_theme": answers "getTaskbarTheme" with
// the desktop's appearance and announces each change to the library with
// "taskbarThemeChanged" {"mode": "dark" or "light"} while the window exists.
// It holds no reference to the window itself.

#include <functional>
#include <memory>

#include "channels/binary_messenger.h"
#include "channels/method_channel.h"
#include "channels/system_color_scheme.h"

namespace tolva {

class SystemThemeChannelHandler {
 public:
  // The messenger must outlive the handler.
  SystemThemeChannelHandler(BinaryMessenger& messenger, std::unique_ptr<SystemColorScheme> colorScheme,
                            std::function<bool()> windowExists);
  ~SystemThemeChannelHandler();
  SystemThemeChannelHandler(const SystemThemeChannelHandler&) = delete;
  SystemThemeChannelHandler& operator=(const SystemThemeChannelHandler&) = delete;

  // Sets the channel's handler and starts announcing changes.
  void install();
  MethodReply handle(const MethodCall& call);

 private:
  void announceChange();

  MethodChannel channel_;
  std::unique_ptr<SystemColorScheme> colorScheme_;
  std::function<bool()> windowExists_;
};

}  // namespace tolva
