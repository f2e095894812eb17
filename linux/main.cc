// Tolva AI: the native runner. Owns the application and its one window.

#include <gtkmm/application.h>

#include <memory>

#include "main_window.h"

int main(int argc, char** argv) {
  auto application = Gtk::Application::create("com.corvane.Tolva", Gio::Application::Flags::HANDLES_OPEN);
  std::unique_ptr<tolva::MainWindow> window;
  auto showWindow = [&] {
    if (!window) {
      // The program outlives its hidden window; only an explicit quit ends it.
      application->hold();
      window = std::make_unique<tolva::MainWindow>(*application);
    }
    window->present();
  };
  application->signal_activate().connect(showWindow);
  application->signal_open().connect([&](const Gio::Application::type_vec_files&, const Glib::ustring&) { showWindow(); });
  return application->run(argc, argv);
}
