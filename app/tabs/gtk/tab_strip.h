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
// Every empty part of the strip (the leading region, the gaps, the row
// after its last chip) is the window's title bar: dragging it moves the
// window, a double-click maximises or restores it, and a right-click opens
// the window manager's menu. A move starts once the pointer has travelled
// the drag threshold, so a double-click is not taken for a move.
//
// The chip row is a tab list and one stop of the Tab key (the active
// chip): Left and Right move the keyboard focus between chips, and the chip with the focus is scrolled into view, as the
// active chip always is. While a chip is dragged, a bar marks where it
// would land.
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
  std::function<void()> onToggleMaximized;
  std::function<void()> onShowWindowMenu;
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
  // What the strip's title-bar gestures run, in the strip's coordinates.
  // True when (x, y) is an empty part of the strip rather than a control.
  bool isEmptyAt(double x, double y);
  void onEmptyPress(guint button, int pressCount, double x, double y);
  // A primary-button drag that began at (x, y) moved by (dx, dy).
  void onEmptyDrag(double x, double y, double dx, double dy);
  // Scrolls the row just enough to show the whole active chip; false while
  // that chip has no place in the row yet.
  bool scrollActiveChipIntoView();
  bool scrollChipIntoView(TabChip& chip);
  // Moves the keyboard focus `step` chips along the row; true when the
  // focus was on a chip (at either end it stays).
  bool moveChipFocus(int step);
  // Marks where the chip of `tabId`, dragged over the row at `x`, would
  // land; no mark where the drop would change nothing.
  void showDropMark(const std::string& tabId, double x);
  void clearDropMark();
  // The row position the drop mark shows, or -1 when none shows.
  int dropMarkIndex() const { return dropMarkIndex_; }

 private:
  void rebuild();
  void refreshChipTabStops();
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
  int dropMarkIndex_ = -1;
  bool windowMoveStarted_ = false;  // for the current press on an empty part
  double lastPageSize_ = 0;
  std::string shownActiveId_;  // the active tab the row was last scrolled to
  guint scrollTick_ = 0;       // a pending scroll to the active chip
  // Dropped with the strip, so a close deferred to the next turn knows.
  Lifetime lifetime_;
  Glib::RefPtr<Gtk::CssProvider> css_;
};

}  // namespace tolva
