/*
 * Implements the page's setTheme call: it checks the mode, applies the mode and parsed background
 * to the controller, then forwards the raw background text to the native window.
 */
#include "theme/set_theme_handler.h"

namespace tolva {

Task<ValueMap> setThemeHandler(ThemeController& controller, NativeThemeChannel& nativeTheme, const ValueMap& args) {
  auto mode = parseThemeMode(args.get("mode"));
  if (!mode) co_return ValueMap{{"ok", false}, {"error", "setTheme requires \"mode\" to be \"light\" or \"dark\""}};
  const Value& background = args.get("background");
  // A missing or non-string background becomes empty text, which tells the runner there is none.
  std::string backgroundText = background.isString() ? background.asString() : "";
  // parseCssColor runs before apply, so if it throws, neither the controller nor the window
  // changes.
  controller.apply(*mode, parseCssColor(background));
  co_await nativeTheme.setTheme(*mode == ThemeMode::dark ? "dark" : "light", std::move(backgroundText));
  co_return ValueMap{{"ok", true}};
}

}  // namespace tolva
