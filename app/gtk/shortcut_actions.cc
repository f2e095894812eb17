/*
 * Registers each ShellCommand as an application action and keeps the command and action together.
 * refresh() sets each action's enabled flag from the command's predicate, and the destructor
 * removes only the actions that are still this object's.
 */
#include "gtk/shortcut_actions.h"

namespace tolva {

ShortcutActions::ShortcutActions(Glib::RefPtr<Gtk::Application> application, std::vector<ShellCommand> commands)
    : application_(std::move(application)) {
  for (ShellCommand& command : commands) {
    auto action = Gio::SimpleAction::create(command.name);
    // The closure keeps its own copy of run; an empty run makes activation do nothing.
    action->signal_activate().connect([run = command.run](const Glib::VariantBase&) {
      if (run) run();
    });
    application_->remove_action(command.name);
    application_->add_action(action);
    installed_.push_back({std::move(command), action});
  }
  refresh();
}

ShortcutActions::~ShortcutActions() {
  for (const Installed& item : installed_) {
    // Comparing with the stored action leaves in place a same-named action that a newer instance
    // installed.
    if (application_->lookup_action(item.command.name) == item.action) application_->remove_action(item.command.name);
  }
}

void ShortcutActions::refresh() {
  for (const Installed& item : installed_) {
    // A command with no predicate is always enabled.
    bool enabled = !item.command.isEnabled || item.command.isEnabled();
    if (item.action->get_enabled() != enabled) item.action->set_enabled(enabled);
  }
}

}  // namespace tolva
