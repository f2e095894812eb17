#pragma once
// TabStrip: the 48 px bar across the top of the window. From left to right:
// an 88 px window-drag region holding the start-side window buttons, the
// back button, the chip row (scrolls sideways, reorderable by drag), the
// "New tab" button, 6 px, the trailing widget (the MCP pill), 6 px, an
// optional menu widget and the end-side window buttons.
//
// The strip follows the TabsController: it rebuilds whenever the model
// notifies and only ever calls the controller's operations.
//
// CSS classes: "tab-strip" on the bar, "tab-strip-button" on the back and
// new-tab buttons, "tab-chip" and "tab-chip-active" on chips,
// "tab-chip-title" and "tab-chip-close" inside them, "spec-callout" on the
// callout (see tab_strip_css.h for the rules).

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/windowcontrols.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/lifetime.h"
#include "core/observable.h"
#include "tabs/gtk/tab_chip.h"
#include "tabs/gtk/timers.h"
#include "tabs/tabs_controller.h"
#include "theme/color_scheme.h"

namespace tolva {

inline constexpr int kTabStripHeight = 48;
inline constexpr int kDragRegionWidth = 88;
// Pixels per notch of a wheel that reports whole steps.
inline constexpr double kWheelStep = 48;
// Frames to wait for a new active chip's layout before not scrolling to it.
inline constexpr int kScrollIntoViewFrames = 10;

struct TabStripActions {
  std::function<void()> onBack;
  std::function<void()> onStartDrag;
  // A chip's context menu: reload that tab's page.
  std::function<void(const std::string& tabId)> onReloadTab;
};

class TabStrip : public Gtk::Box {
 public:
  // `trailing` and `menu` are shown, not owned; either may be null.
  TabStrip(TabsController& tabs, TabStripActions actions, Gtk::Widget* trailing, Gtk::Widget* menu = nullptr,
           Timers& timers = GlibTimers::instance(), ClipboardWriter clipboard = {});
  ~TabStrip() override;

  // Colours of the strip, its chips and callouts, from the theme's scheme.
  void applyTheme(const AppTheme& theme);

  // The chips in row order.
  std::vector<TabChip*> chips() const;
  TabChip* chipFor(const std::string& tabId) const;
  Gtk::Button& backButton() { return back_; }
  Gtk::Button& addTabButton() { return addTab_; }
  Gtk::ScrolledWindow& chipScroller() { return scroller_; }
  Gtk::Box& dragRegion() { return dragRegion_; }

  // What the row's drop target and scroll controller run.
  // The row position (before the move) where a chip dropped at `x` lands.
  int dropIndexAt(double x) const;
  void dropChip(const std::string& tabId, double x);
  // Scrolls the row by a wheel delta in pixels; true when the row moved.
  bool scrollChipsBy(double dx, double dy);
  // A press in the leading region, in its coordinates.
  void pressInDragRegion(double x, double y);
  // Scrolls the row just enough to show the whole active chip; false while
  // that chip has no place in the row yet.
  bool scrollActiveChipIntoView();

 private:
  void rebuild();
  void scrollActiveChipIntoViewAfterLayout();

  TabsController& tabs_;
  TabStripActions actions_;
  Timers& timers_;
  ClipboardWriter clipboard_;
  ScopedListener tabsListener_;

  Gtk::Box dragRegion_{Gtk::Orientation::HORIZONTAL};
  Gtk::WindowControls startControls_{Gtk::PackType::START};
  Gtk::Button back_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box chipRow_{Gtk::Orientation::HORIZONTAL};
  Gtk::Button addTab_;
  Gtk::Box trailingBox_{Gtk::Orientation::HORIZONTAL};
  Gtk::WindowControls endControls_{Gtk::PackType::END};
  std::map<std::string, std::unique_ptr<TabChip>> chips_;
  std::string draggedTabId_;  // while a chip of this strip is being dragged
  std::string shownActiveId_;  // the active tab the row was last scrolled to
  guint scrollTick_ = 0;       // a pending scroll to the active chip
  // Dropped with the strip, so a close deferred to the next turn knows.
  Lifetime lifetime_;
  Glib::RefPtr<Gtk::CssProvider> css_;
};

}  // namespace tolva
