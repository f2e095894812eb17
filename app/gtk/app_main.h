#pragma once
// The library's start-up routine. The runner hands it the main window, the
// window's content area, its end of the channel messenger and the plug-ins.

#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include "channels/binary_messenger.h"
#include "core/task.h"
#include "gtk/plugin_registry.h"

namespace tolva {

class TolvaClientsApp;

struct AppHost {
  Gtk::Window& window;
  Gtk::Box& contentArea;
  BinaryMessenger& messenger;
  PluginRegistry& plugins;
};

// Runs once per process. The objects it creates live until the process ends.
Task<void> tolvaMain(AppHost host);

// The running root, once start-up has reached it (for tests and the runner).
TolvaClientsApp* runningApp();

}  // namespace tolva
