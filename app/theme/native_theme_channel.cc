/*
 * Sends the page's mode and background text to the runner's theme channel; a missing handler or a
 * platform error is swallowed, so the window simply stays as it was.
 */
#include "theme/native_theme_channel.h"

#include "channels/method_channel.h"

namespace tolva {

Task<void> PlatformNativeThemeChannel::setTheme(std::string mode, std::string background) {
  MethodChannel channel(messenger_, kThemeChannel);
  ValueMap arguments;
  arguments.set("mode", std::move(mode));
  arguments.set("background", std::move(background));
  try {
    co_await channel.invoke("setTheme", std::move(arguments));
  } catch (const MissingPluginException&) {
  } catch (const PlatformException&) {
  }
}

}  // namespace tolva
