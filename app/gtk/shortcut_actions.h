#pragma once
// ShortcutActions: the shell's keyboard commands as "app." actions of the
// application, so their accelerators (shell/shortcuts.h, registered by
// installAppMenuActions) work anywhere in the window. A disabled action
// lets its keys through to the focused widget or page, so a command whose
// keys a page may want (Escape, Alt+Left) is enabled only while it can act.
//
// The actions go with this object, unless a newer page replaced them.

#include <giomm/simpleaction.h>
#include <gtkmm/application.h>

#include <vector>

#include "shell/shell_services.h"

namespace tolva {

class ShortcutActions {
 public:
  ShortcutActions(Glib::RefPtr<Gtk::Application> application, std::vector<ShellCommand> commands);
  ~ShortcutActions();
  ShortcutActions(const ShortcutActions&) = delete;
  ShortcutActions& operator=(const ShortcutActions&) = delete;

  // Reads every command's enabled state again.
  void refresh();

 private:
  struct Installed {
    ShellCommand command;
    Glib::RefPtr<Gio::SimpleAction> action;
  };
  Glib::RefPtr<Gtk::Application> application_;
  std::vector<Installed> installed_;
};

}  // namespace tolva
