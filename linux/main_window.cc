#include "main_window.h"

#include "core/task.h"
#include "gtk/app_main.h"
#include "register_plugins.h"

namespace tolva {

MainWindow::MainWindow(Gtk::Application& application) : content_(Gtk::Orientation::VERTICAL) {
  set_application(Glib::RefPtr<Gtk::Application>(&application, [](Gtk::Application*) {}));
  set_title("Tolva AI");
  set_default_size(1280, 820);
  // An empty title bar widget: the content reaches the top edge and the
  // tab strip draws the window controls (client-side decorations).
  auto* titlebar = Gtk::make_managed<Gtk::Box>();
  titlebar->set_visible(false);
  set_titlebar(*titlebar);
  set_child(content_);
  signal_close_request().connect(
      [this] {
        set_visible(false);
        return true;
      },
      false);

  drag_.watch(*this);
  windowChannel_ = std::make_unique<WindowChannel>(messengers_.runnerSide(), application, *this, drag_);
  registerPlugins(plugins_);
  detach(tolvaMain({*this, content_, messengers_.librarySide(), plugins_}));
}

MainWindow::~MainWindow() { windowChannel_->forgetWindow(); }

}  // namespace tolva
