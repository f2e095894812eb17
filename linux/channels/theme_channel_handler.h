#pragma once
// The runner's handler of "com.corvane.tolva/theme": the page's light or
// dark mode and background colour, applied to the main window. The runner
// alone sets the window's dark variant and background; the library only
// asks, through this channel.

#include <memory>
#include <optional>
#include <string>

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

  // Paints the light default, then answers the library.
  void install();
  MethodReply handle(const MethodCall& call);

 private:
  // Without a background the mode's default colour is painted.
  void apply(bool dark, const std::optional<std::string>& background);

  MethodChannel channel_;
  std::unique_ptr<WindowAppearance> window_;
};

}  // namespace tolva
