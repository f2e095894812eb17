/*
 * Builds a right-click menu for one owner widget. attach registers the callbacks as actions in a
 * group exposed under the "tab" prefix, builds a two-section menu model, parents the popover to
 * the owner, and installs a secondary-button gesture and a Menu or Shift+F10 key handler, both of
 * which call popupAt. popupAt does nothing until attach has run, and refreshes the close items
 * each time before showing.
 */
#include "tabs/gtk/tab_context_menu.h"

#include <giomm/menu.h>
#include <giomm/simpleaction.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>

namespace tolva {

TabContextMenu::~TabContextMenu() {
  // The popover is only parented in attach, so a menu never attached has nothing to unparent.
  if (owner_) popover_.unparent();
}

void TabContextMenu::attach(Gtk::Widget& owner, TabContextActions actions) {
  owner_ = &owner;
  actions_ = std::move(actions);

  group_ = Gio::SimpleActionGroup::create();
  auto add = [this](const char* name, const std::function<void()>& run) {
    // Calling an empty std::function would throw, so an unset callback leaves its item a no-op.
    group_->add_action(name, [run] {
      if (run) run();
    });
  };
  add("reload", actions_.reload);
  add("duplicate", actions_.duplicate);
  add("close", actions_.close);
  add("close-others", actions_.closeOthers);
  // The "tab" prefix here is what the menu's "tab.reload" style names resolve against.
  owner.insert_action_group("tab", group_);

  auto menu = Gio::Menu::create();
  auto page = Gio::Menu::create();
  page->append("Reload", "tab.reload");
  page->append("Duplicate", "tab.duplicate");
  menu->append_section(page);
  auto closing = Gio::Menu::create();
  closing->append("Close", "tab.close");
  closing->append("Close Other Tabs", "tab.close-others");
  menu->append_section(closing);
  popover_.set_menu_model(menu);
  popover_.set_has_arrow(false);
  popover_.set_halign(Gtk::Align::START);
  popover_.set_parent(owner);

  auto click = Gtk::GestureClick::create();
  click->set_button(GDK_BUTTON_SECONDARY);
  click->signal_pressed().connect([this, gesture = click.get()](int, double x, double y) {
    // Claiming the press keeps other gestures from also acting on this right click.
    gesture->set_state(Gtk::EventSequenceState::CLAIMED);
    popupAt(x, y);
  });
  owner.add_controller(click);

  // The keyboard's way to the same menu, for a chip that has the focus.
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) {
        bool shiftF10 = keyval == GDK_KEY_F10 &&
                        (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
        if (keyval != GDK_KEY_Menu && !shiftF10) return false;
        // Opens centred under the owner: a 200 by 34 chip points at (100, 34).
        popupAt(owner_->get_width() / 2.0, owner_->get_height());
        return true;
      },
      false);
  owner.add_controller(keys);
}

void TabContextMenu::popupAt(double x, double y) {
  if (!owner_) return;
  // An unset closable counts as closable. Reading it on each open keeps the close items in step
  // with the current tab count.
  bool closable = !actions_.closable || actions_.closable();
  for (const char* name : {"close", "close-others"}) {
    auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(group_->lookup_action(name));
    if (action) action->set_enabled(closable);
  }
  // A 1 by 1 rectangle aims the popover at the point itself, truncated to whole pixels.
  popover_.set_pointing_to(Gdk::Rectangle(static_cast<int>(x), static_cast<int>(y), 1, 1));
  popover_.popup();
}

}  // namespace tolva
