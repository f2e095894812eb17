#include "theme/gtk/theme_css.h"

namespace tolva {

std::string themeCss(const AppTheme& theme) {
  const ColorScheme& s = theme.scheme;
  // Theme changes fade over 200 ms, like the rest of the application.
  return "window, .web-shell-page { background-color: " + s.surface.css() +
         "; color: " + s.onSurface.css() + "; transition: background-color 200ms ease-in-out, color 200ms ease-in-out; }\n";
}

}  // namespace tolva
