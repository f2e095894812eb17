#pragma once
// TabContextMenu: the menu a chip opens on a right click (or the Menu key):
// "Reload", "Duplicate", "Close" and "Close Other Tabs". Close and Close
// Other Tabs are disabled while the chip's tab is the only one.

#include <giomm/simpleactiongroup.h>
#include <gtkmm/popovermenu.h>

#include <functional>

namespace tolva {

struct TabContextActions {
  std::function<void()> reload;
  std::function<void()> duplicate;
  std::function<void()> close;
  std::function<void()> closeOthers;
  // Whether the tab may be closed (there is more than one tab).
  std::function<bool()> closable;
};

class TabContextMenu {
 public:
  TabContextMenu() = default;
  ~TabContextMenu();
  TabContextMenu(const TabContextMenu&) = delete;
  TabContextMenu& operator=(const TabContextMenu&) = delete;

  // Hangs the menu on `owner`, which opens it on a right click there.
  void attach(Gtk::Widget& owner, TabContextActions actions);
  // Opens the menu at a point in the owner's coordinates.
  void popupAt(double x, double y);
  Gtk::PopoverMenu& popover() { return popover_; }
  Glib::RefPtr<Gio::SimpleActionGroup> actions() const { return group_; }

 private:
  Gtk::Widget* owner_ = nullptr;
  TabContextActions actions_;
  Glib::RefPtr<Gio::SimpleActionGroup> group_;
  Gtk::PopoverMenu popover_;
};

}  // namespace tolva
