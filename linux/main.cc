// Tolva AI: the native runner. Owns the application and its one window.

#include <cstdio>
#include <memory>
#include <vector>

#include "command_line.h"
#include "main_window.h"
#include "plugins/app_links_plugin.h"
#include "software_gl_renderer.h"
#include "tolva_application.h"
#include "window_activation.h"

int main(int argc, char** argv) {
  // --help and --version are answered here, before the application exists,
  // so they never reach (or need) a running instance or a display.
  tolva::CommandLineAction action = tolva::parseCommandLine(argc, argv);
  if (action.kind != tolva::CommandLineAction::Kind::run) {
    std::fputs(action.output.c_str(), action.kind == tolva::CommandLineAction::Kind::fail ? stderr : stdout);
    return action.exitCode;
  }
  std::vector<char*> forwarded{argv[0]};
  for (std::string& link : action.links) forwarded.push_back(link.data());
  forwarded.push_back(nullptr);

  auto application = tolva::TolvaApplication::create(tolva::takeActivationTokenFromEnvironment());
  // Exists before run(): the launch link arrives while the window is built.
  auto appLinks = std::make_shared<tolva::GApplicationAppLinks>(*application);
  std::unique_ptr<tolva::MainWindow> window;
  auto showWindow = [&] {
    if (!window) {
      // The program outlives its hidden window; only an explicit quit ends it.
      application->hold();
      window = std::make_unique<tolva::MainWindow>(*application, appLinks);
    }
    // The launcher's token, when it gave one, lets the window take the
    // focus (on Wayland it cannot without).
    tolva::presentWindow(*window, application->takeActivationToken());
  };
  // After GTK opened the display and before any window is realised, which
  // is when GTK picks its renderer.
  application->signal_startup().connect(
      [] { tolva::preferCairoRendererUnderSoftwareGl(gdk_display_get_default()); });
  application->signal_activate().connect(showWindow);
  application->signal_open().connect([&](const Gio::Application::type_vec_files&, const Glib::ustring&) { showWindow(); });
  int status = application->run(static_cast<int>(forwarded.size()) - 1, forwarded.data());
  if (window) window->saveGeometryBeforeExit();
  return status;
}
