#pragma once
// The application's primary menu: "Server Base URL…" (Ctrl+comma),
// "Check for Updates…"; then "Keyboard Shortcuts" (Ctrl+?, the page's own
// action) and "About Tolva AI"; then, in its own section, "Quit" (Ctrl+Q). The
// items are application actions, so their shortcuts work anywhere in the
// application, menu open or not; their accelerators come from the one
// list in shell/shortcuts.h.

#include <giomm/menu.h>
#include <gtkmm/application.h>
#include <gtkmm/menubutton.h>

#include <functional>

namespace tolva {

inline constexpr const char* kServerBaseAction = "server-base";
inline constexpr const char* kCheckForUpdatesAction = "check-for-updates";
inline constexpr const char* kQuitAction = "quit";
inline constexpr const char* kShortcutsAction = "shortcuts";
inline constexpr const char* kAboutAction = "about";

struct AppMenuActions {
  std::function<void()> openServerBase;
  std::function<void()> checkForUpdates;
  std::function<void()> quit;
  std::function<void()> about;
};

// The menu model; its items name the "app." actions.
Glib::RefPtr<Gio::Menu> buildAppMenu();

// Adds (or replaces) the four actions and their shortcuts on `application`.
void installAppMenuActions(Gtk::Application& application, AppMenuActions actions);

// An "open-menu-symbolic" menu button for the tab strip's trailing end.
Gtk::MenuButton* makeAppMenuButton(const Glib::RefPtr<Gio::Menu>& menu);

}  // namespace tolva
