#include "theme/gtk/theme_css.h"

#include <utility>
#include <vector>

namespace tolva {
namespace {

using NamedColors = std::vector<std::pair<const char*, Color>>;

NamedColors schemeColors(const AppTheme& theme) {
  const ColorScheme& s = theme.scheme;
  return {{"tolva_primary", s.primary},
          {"tolva_on_primary", s.onPrimary},
          {"tolva_primary_container", s.primaryContainer},
          {"tolva_on_primary_container", s.onPrimaryContainer},
          {"tolva_secondary", s.secondary},
          {"tolva_on_secondary", s.onSecondary},
          {"tolva_secondary_container", s.secondaryContainer},
          {"tolva_on_secondary_container", s.onSecondaryContainer},
          {"tolva_surface", s.surface},
          {"tolva_on_surface", s.onSurface},
          {"tolva_on_surface_variant", s.onSurfaceVariant},
          {"tolva_surface_container_high", s.surfaceContainerHigh},
          {"tolva_surface_container_highest", s.surfaceContainerHighest},
          {"tolva_outline", s.outline},
          {"tolva_outline_variant", s.outlineVariant},
          {"tolva_error", s.error},
          {"tolva_warning", theme.warningColors.warning}};
}

// The toolkit theme's own named colours, pointed at the scheme so that
// stock widgets (entries, buttons, selections, popovers) match it.
constexpr std::pair<const char*, const char*> kToolkitColors[] = {
    {"accent_color", "tolva_primary"},
    {"accent_bg_color", "tolva_primary"},
    {"accent_fg_color", "tolva_on_primary"},
    {"theme_selected_bg_color", "tolva_primary"},
    {"theme_selected_fg_color", "tolva_on_primary"},
    {"window_bg_color", "tolva_surface"},
    {"window_fg_color", "tolva_on_surface"},
    {"theme_bg_color", "tolva_surface"},
    {"theme_fg_color", "tolva_on_surface"},
    {"view_bg_color", "tolva_surface"},
    {"view_fg_color", "tolva_on_surface"},
    {"theme_base_color", "tolva_surface"},
    {"theme_text_color", "tolva_on_surface"},
    {"dialog_bg_color", "tolva_surface_container_high"},
    {"dialog_fg_color", "tolva_on_surface"},
    {"popover_bg_color", "tolva_surface_container_highest"},
    {"popover_fg_color", "tolva_on_surface"},
    {"borders", "tolva_outline_variant"},
    {"error_color", "tolva_error"},
    {"warning_color", "tolva_warning"},
};

// Every theme change fades over 200 ms.
constexpr const char* kTransition =
    "transition: background-color 200ms ease-in-out, color 200ms ease-in-out, box-shadow 200ms ease-in-out;";

}  // namespace

std::string themeCss(const AppTheme& theme) {
  std::string css;
  for (const auto& [name, color] : schemeColors(theme)) css += std::string("@define-color ") + name + " " + color.css() + ";\n";
  for (const auto& [name, source] : kToolkitColors) css += std::string("@define-color ") + name + " @" + source + ";\n";

  // The page's background is the surface of the theme on screen, on the
  // page's own box and the library's own windows. The main window belongs to
  // the runner, which alone chooses its background and dark variant when the
  // library asks over the theme channel.
  css += ".web-shell-page, window.sign-in-popup, window.server-base-dialog { background-color: @tolva_surface; "
         "color: @tolva_on_surface; ";
  css += kTransition;
  css += " }\n";
  css += ".tab-strip, .tab-chip, .tab-chip-title, .mcp-pill, popover > contents, window.dialog { ";
  css += kTransition;
  css += " }\n";

  // Dialogs of the shell (server base, sign-in popup).
  css += "window.dialog { background-color: @tolva_surface_container_high; color: @tolva_on_surface; }\n";
  css += "window.dialog label.dialog-title { font-size: 22px; }\n";
  css += "window.dialog entry { background-color: @tolva_surface; color: @tolva_on_surface; }\n";
  css += "window.dialog entry:focus-within { outline-color: @tolva_primary; }\n";
  css += "window.dialog button.suggested-action { background: @tolva_primary; color: @tolva_on_primary; }\n";
  css += "window.dialog button.flat { color: @tolva_primary; }\n";
  css += ".error-text { color: @tolva_error; }\n";

  // The warning colour, for the MCP pill and any other warning mark.
  css += ".warning-text, .mcp-pill .mcp-pill-warning { color: @tolva_warning; }\n";
  return css;
}

}  // namespace tolva
