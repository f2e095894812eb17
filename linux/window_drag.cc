/*
 * Keeps a referenced copy of the latest button press on a window, so that a later request to move
 * the window or show its window-manager menu can start from that press. watch installs a
 * capture-phase click gesture: its pressed handler replaces the held event and position, and its
 * released handler drops them. beginMove and showWindowMenu read the held event and do nothing
 * without one. beginMove also drops the press, while showWindowMenu keeps it until release. Until
 * watch has run, neither has anything to act on.
 */
#include "window_drag.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

namespace tolva {

WindowDrag::~WindowDrag() { forgetPress(); }

void WindowDrag::forgetPress() {
  if (event_) gdk_event_unref(event_);
  event_ = nullptr;
}

void WindowDrag::watch(Gtk::Window& window) {
  press_ = Gtk::GestureClick::create();
  // Button 0 makes the gesture answer every mouse button, so a secondary press is held for the
  // menu as well as a primary one for moving.
  press_->set_button(0);
  // Capture phase: see the press before any child widget claims it.
  press_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  press_->signal_pressed().connect([this](int, double x, double y) {
    // Releasing the old press first means a press that is not a plain button press leaves nothing
    // held, rather than an older one.
    forgetPress();
    GtkGesture* gesture = GTK_GESTURE(press_->gobj());
    GdkEvent* event = gtk_gesture_get_last_event(gesture, gtk_gesture_get_last_updated_sequence(gesture));
    // Only a GDK_BUTTON_PRESS is kept, because gdk_button_event_get_button in beginMove needs a
    // button event.
    if (event && gdk_event_get_event_type(event) == GDK_BUTTON_PRESS) event_ = gdk_event_ref(event);
    x_ = x;
    y_ = y;
  });
  press_->signal_released().connect([this](int, double, double) { forgetPress(); });
  window.add_controller(press_);
}

void WindowDrag::beginMove(Gtk::Window& window) {
  if (!event_ || !gdk_event_get_device(event_)) return;
  GtkNative* native = GTK_NATIVE(window.gobj());
  GdkSurface* surface = gtk_native_get_surface(native);
  if (!surface || !GDK_IS_TOPLEVEL(surface)) return;
  double offsetX = 0, offsetY = 0;
  // x_ and y_ are widget coordinates; the surface transform adds the widget's offset inside the
  // surface, so a press at (10, 5) with an offset of (24, 24) starts the move at (34, 29).
  gtk_native_get_surface_transform(native, &offsetX, &offsetY);
  gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), gdk_event_get_device(event_),
                          static_cast<int>(gdk_button_event_get_button(event_)), x_ + offsetX, y_ + offsetY,
                          gdk_event_get_time(event_));
  // The window manager owns the pointer now; its release never reaches us.
  forgetPress();
}

void WindowDrag::showWindowMenu(Gtk::Window& window) {
  if (!event_) return;
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gobj()));
  if (!surface || !GDK_IS_TOPLEVEL(surface)) return;
  gdk_toplevel_show_window_menu(GDK_TOPLEVEL(surface), event_);
}

}  // namespace tolva
