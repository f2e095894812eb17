#pragma once
// The page bridge's "setTheme" handler: the page reports its mode ("light"
// or "dark") and optionally its background as a CSS colour text.

#include "core/task.h"
#include "core/value.h"
#include "theme/native_theme_channel.h"
#include "theme/theme_controller.h"

namespace tolva {

// Updates the controller first, so the application's own surfaces change at
// once, then hands the raw background text to the native window. Answers
// {"ok": true}, or {"ok": false, "error": ...} for a bad "mode". Anything
// thrown (a colour component beyond the double range, a failing native
// call) is left to the dispatcher, which names the handler in its envelope.
// `args` is read before the first suspension only.
Task<ValueMap> setThemeHandler(ThemeController& controller, NativeThemeChannel& nativeTheme, const ValueMap& args);

}  // namespace tolva
