/*
 * Builds the primary menu's model, registers the four menu actions on the application and gives it
 * a button. Menu items name actions with the "app." prefix, while installAppMenuActions registers
 * the bare names on the application, which GTK exposes under that prefix. The same function also
 * attaches every accelerator from applicationShortcuts().
 */
#include "gtk/app_menu.h"

#include <giomm/simpleaction.h>

#include <string>
#include <vector>

#include "core/gtk/accessible_tooltip.h"
#include "shell/shortcuts.h"

namespace tolva {

Glib::RefPtr<Gio::Menu> buildAppMenu() {
  auto menu = Gio::Menu::create();
  auto settings = Gio::Menu::create();
  // Each item names its action with the "app." group prefix, because actions added to the
  // application are looked up under that group.
  settings->append("Server Base URL\u2026", std::string("app.") + kServerBaseAction);
  settings->append("Check for Updates\u2026", std::string("app.") + kCheckForUpdatesAction);
  menu->append_section(settings);
  auto help = Gio::Menu::create();
  help->append("Keyboard Shortcuts", std::string("app.") + kShortcutsAction);
  help->append("About Tolva AI", std::string("app.") + kAboutAction);
  menu->append_section(help);
  auto quit = Gio::Menu::create();
  quit->append("Quit", std::string("app.") + kQuitAction);
  menu->append_section(quit);
  return menu;
}

void installAppMenuActions(Gtk::Application& application, AppMenuActions actions) {
  auto add = [&application](const char* name, std::function<void()> run) {
    // Removing any existing action of the same name first lets a second call replace the earlier
    // handlers.
    application.remove_action(name);
    application.add_action(name, [run = std::move(run)] {
      // An unset callback leaves the action in place but makes activating it do nothing.
      if (run) run();
    });
  };
  add(kServerBaseAction, std::move(actions.openServerBase));
  add(kCheckForUpdatesAction, std::move(actions.checkForUpdates));
  add(kQuitAction, std::move(actions.quit));
  add(kAboutAction, std::move(actions.about));
  // Accelerators are set by action name for every listed shortcut, so actions registered elsewhere
  // (such as ShortcutActions) get their keys here too.
  for (const Shortcut& shortcut : applicationShortcuts()) {
    std::vector<Glib::ustring> accelerators;
    for (std::string_view accelerator : shortcut.accelerators) accelerators.emplace_back(std::string(accelerator));
    application.set_accels_for_action("app." + std::string(shortcut.action), accelerators);
  }
}

Gtk::MenuButton* makeAppMenuButton(const Glib::RefPtr<Gio::Menu>& menu) {
  // Managed, so the container the button is added to owns it.
  auto* button = Gtk::make_managed<Gtk::MenuButton>();
  button->set_icon_name("open-menu-symbolic");
  button->set_menu_model(menu);
  button->set_primary(true);  // F10 opens it, as in other GNOME applications
  setTooltipAndAccessibleLabel(*button, "Main Menu");
  button->add_css_class("tab-strip-menu");
  // Clicking the button leaves keyboard focus where it was, for example on the page.
  button->set_focus_on_click(false);
  return button;
}

}  // namespace tolva
