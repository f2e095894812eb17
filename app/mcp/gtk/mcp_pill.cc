/*
 * Builds the MCP status pill. Free functions map an indicator kind to a symbolic icon name and a
 * theme to the pill's stylesheet. McpPill lays out an icon, a label and a close button in a
 * horizontal box, and owns one CSS provider registered on its display for its whole life.
 * applyTheme reloads that provider and show redraws the widgets from a PillView. Releasing the
 * primary button anywhere on the pill runs onTap, unless the release lands on the close button,
 * whose own click runs onSnooze.
 */
#include "mcp/gtk/mcp_pill.h"

#include <gdkmm/cursor.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/styleprovider.h>

#include "core/gtk/accessible_tooltip.h"

namespace tolva {

std::string mcpPillIconName(const std::string& kind) {
  if (kind == "connected") return "emblem-ok-symbolic";
  if (kind == "ready") return "thunderbolt-symbolic";
  if (kind == "repair") return "dialog-warning-symbolic";
  if (kind == "install") return "folder-download-symbolic";
  return "dialog-information-symbolic";
}

std::string mcpPillCss(const AppTheme& theme) {
  const ColorScheme& s = theme.scheme;
  Color border = s.outlineVariant;
  // Scales the role's own alpha rather than replacing it, rounding to nearest: 255 gives 153
  // (153.5 truncated) and 200 gives 120.
  border.alpha = static_cast<uint8_t>(border.alpha * 0.6 + 0.5);
  std::string css;
  css += ".mcp-pill { border-radius: 9999px; padding: 3px 10px; min-height: 22px; background-color: " +
         s.surfaceContainerHighest.css() + "; color: " + s.onSurface.css() + "; box-shadow: inset 0 0 0 1px " +
         border.css() + "; transition: all 200ms ease-out; }\n";
  css += ".mcp-pill .mcp-pill-label { font-size: 12px; font-weight: 500; }\n";
  css += ".mcp-pill .mcp-pill-icon { color: " + s.onSurface.css() + "; transition: color 200ms ease-out; }\n";
  css += ".mcp-pill .mcp-pill-icon.mcp-pill-warning { color: " + theme.warningColors.warning.css() + "; }\n";
  css += ".mcp-pill button.mcp-pill-close { min-width: 16px; min-height: 16px; padding: 0; margin: 0;"
         " border-radius: 9999px; border: none; box-shadow: none; background: none; color: " +
         s.onSurface.css() + "; }\n";
  return css;
}

McpPill::McpPill(McpPillActions actions) : Gtk::Box(Gtk::Orientation::HORIZONTAL), actions_(std::move(actions)) {
  add_css_class("mcp-pill");
  set_valign(Gtk::Align::CENTER);
  set_cursor(Gdk::Cursor::create("pointer"));

  icon_.add_css_class("mcp-pill-icon");
  icon_.set_pixel_size(13);
  append(icon_);
  label_.add_css_class("mcp-pill-label");
  label_.set_margin_start(6);
  label_.set_single_line_mode(true);
  append(label_);

  closeIcon_.set_from_icon_name("window-close-symbolic");
  closeIcon_.set_pixel_size(12);
  close_.set_child(closeIcon_);
  close_.add_css_class("mcp-pill-close");
  close_.set_margin_start(4);
  close_.set_valign(Gtk::Align::CENTER);
  close_.set_focus_on_click(false);
  setTooltipAndAccessibleLabel(close_, "Hide");
  close_.signal_clicked().connect([this] {
    if (actions_.onSnooze) actions_.onSnooze();
  });
  append(close_);

  auto press = Gtk::GestureClick::create();
  press->set_button(GDK_BUTTON_PRIMARY);
  press->signal_released().connect([this](int, double x, double y) { pressAt(x, y); });
  add_controller(press);

  css_ = Gtk::CssProvider::create();
  // Registered for the whole display at application priority and removed again in the destructor;
  // it holds no rules until applyTheme loads them.
  Gtk::StyleContext::add_provider_for_display(get_display(), css_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // A default PillView has visible false, so the pill stays hidden until its owner shows a view.
  show(PillView{});
}

McpPill::~McpPill() { Gtk::StyleContext::remove_provider_for_display(get_display(), css_); }

void McpPill::applyTheme(const AppTheme& theme) { css_->load_from_data(mcpPillCss(theme)); }

void McpPill::show(const PillView& view) {
  set_visible(view.visible);
  icon_.set_from_icon_name(view.iconName);
  label_.set_text(view.label);
  close_.set_visible(view.snoozable);
  // The class is removed as well as added, so a later view without the warning clears the colour
  // left by an earlier one.
  if (view.usesWarningColor) icon_.add_css_class("mcp-pill-warning");
  else icon_.remove_css_class("mcp-pill-warning");
}

void McpPill::pressAt(double x, double y) {
  // The close mark snoozes only; its press must not also open the settings.
  auto* target = pick(x, y);
  // The picked widget may be the close button's image rather than the button itself, hence the
  // ancestor check.
  if (target && (target == &close_ || target->is_ancestor(close_))) return;
  if (actions_.onTap) actions_.onTap();
}

}  // namespace tolva
