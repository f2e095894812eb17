#pragma once
// GTK 4 has no "current event": the runner remembers the last button press
// on the window, so a drag or the window manager's menu requested over the
// channel while that press is held can start from it. The press event
// carries what both X11 and Wayland need: its device, its button, its
// position and its time (Wayland finds the press's serial from them).

#include <gtkmm/gestureclick.h>
#include <gtkmm/window.h>

namespace tolva {

class WindowDrag {
 public:
  WindowDrag() = default;
  ~WindowDrag();
  WindowDrag(const WindowDrag&) = delete;
  WindowDrag& operator=(const WindowDrag&) = delete;

  void watch(Gtk::Window& window);
  // Starts moving the window with the held press; nothing without one.
  void beginMove(Gtk::Window& window);
  // Shows the window manager's menu for the held press; nothing without one.
  void showWindowMenu(Gtk::Window& window);

 private:
  void forgetPress();

  Glib::RefPtr<Gtk::GestureClick> press_;
  GdkEvent* event_ = nullptr;  // the held press, referenced
  double x_ = 0, y_ = 0;       // its position in the window
};

}  // namespace tolva
