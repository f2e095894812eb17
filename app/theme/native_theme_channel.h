#pragma once
// The library's client of the runner's "com.corvane.tolva/theme" channel,
// which gives the native window the page's appearance and background.

#include <string>

#include "channels/binary_messenger.h"
#include "core/task.h"

namespace tolva {

inline constexpr const char* kThemeChannel = "com.corvane.tolva/theme";

class NativeThemeChannel {
 public:
  virtual ~NativeThemeChannel() = default;
  // `mode` is "light" or "dark"; `background` is the page's colour text as
  // received, or "" when there was none. The runner parses it itself.
  virtual Task<void> setTheme(std::string mode, std::string background) = 0;
};

// Stateless. A runner without the channel, or one answering with an error,
// leaves the window as it was; the page is not told, since its own surfaces
// already follow the theme.
class PlatformNativeThemeChannel : public NativeThemeChannel {
 public:
  explicit PlatformNativeThemeChannel(BinaryMessenger& messenger) : messenger_(messenger) {}
  Task<void> setTheme(std::string mode, std::string background) override;

 private:
  BinaryMessenger& messenger_;
};

}  // namespace tolva
