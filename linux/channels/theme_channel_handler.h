#pragma once
// The runner's handler of "com.corvane.tolva/theme": the page's light or
// dark mode and background colour, applied to the main window.

#include <memory>

#include "channels/binary_messenger.h"
#include "channels/method_channel.h"
#include "channels/window_appearance.h"

namespace tolva {

class ThemeChannelHandler {
 public:
  // The messenger must outlive the handler.
  ThemeChannelHandler(BinaryMessenger& messenger, std::unique_ptr<WindowAppearance> window);
  ~ThemeChannelHandler();
  ThemeChannelHandler(const ThemeChannelHandler&) = delete;
  ThemeChannelHandler& operator=(const ThemeChannelHandler&) = delete;

  void install();
  MethodReply handle(const MethodCall& call);

 private:
  MethodChannel channel_;
  std::unique_ptr<WindowAppearance> window_;
};

}  // namespace tolva
