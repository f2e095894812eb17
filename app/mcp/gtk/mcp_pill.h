#pragma once
// McpPill: the MCP status pill at the trailing end of the tab strip. It
// shows what its owner hands it (a PillView) and reports taps; the owner
// adapts the MCP indicator model to it and runs the actions.
//
// CSS classes: "mcp-pill" on the pill, "mcp-pill-icon", "mcp-pill-label"
// and "mcp-pill-close" inside it, and "mcp-pill-warning" on the icon when
// it takes the theme's warning colour (see mcpPillCss).

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "theme/color_scheme.h"

namespace tolva {

struct PillView {
  bool visible = false;
  std::string iconName;  // a symbolic icon; see mcpPillIconName
  std::string label;     // shown exactly as given
  bool snoozable = false;
  bool usesWarningColor = false;
};

struct McpPillActions {
  std::function<void()> onTap;     // anywhere on the pill but the close mark
  std::function<void()> onSnooze;  // the close mark of a snoozable pill
};

// The icon for an indicator kind sent by the page ("connected", "ready",
// "repair", "install"); an unknown kind gets the "connected" icon's
// neutral sibling so the pill never shows a missing-image square.
std::string mcpPillIconName(const std::string& kind);

// The pill's colours: highest surface container (or surface), on-surface
// text, outline-variant border at 60 % and the warning colour for the icon
// of a pill that asks for it.
std::string mcpPillCss(const AppTheme& theme);

class McpPill : public Gtk::Box {
 public:
  explicit McpPill(McpPillActions actions);
  ~McpPill() override;

  // Loads the pill's colours for `theme` (see mcpPillCss).
  void applyTheme(const AppTheme& theme);

  // Redraws from `view`; an invisible view takes no space.
  void show(const PillView& view);

  Gtk::Button& closeButton() { return close_; }
  const Gtk::Label& label() const { return label_; }
  const Gtk::Image& icon() const { return icon_; }

  // What the pill's click gesture runs for a press at (x, y).
  void pressAt(double x, double y);

 private:
  McpPillActions actions_;
  Gtk::Image icon_;
  Gtk::Label label_;
  Gtk::Button close_;
  Gtk::Image closeIcon_;
  Glib::RefPtr<Gtk::CssProvider> css_;
};

}  // namespace tolva
