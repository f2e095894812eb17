#pragma once
// GTK 4 has no "current event": the runner remembers the last primary
// button press on the window, so a drag requested over the channel while
// that press is being handled can start a window move from it.

#include <gtkmm/gestureclick.h>
#include <gtkmm/window.h>

namespace tolva {

class WindowDrag {
 public:
  void watch(Gtk::Window& window);
  // Starts moving the window with the remembered press; nothing without one.
  void beginMove(Gtk::Window& window);

 private:
  Glib::RefPtr<Gtk::GestureClick> press_;
  GdkDevice* device_ = nullptr;
  guint button_ = 0;
  double x_ = 0, y_ = 0;
  guint32 time_ = 0;
  bool pressed_ = false;
};

}  // namespace tolva
