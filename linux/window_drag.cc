#include "window_drag.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

namespace tolva {

void WindowDrag::watch(Gtk::Window& window) {
  press_ = Gtk::GestureClick::create();
  press_->set_button(GDK_BUTTON_PRIMARY);
  // Capture phase: see the press before any child widget claims it.
  press_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  press_->signal_pressed().connect([this](int, double x, double y) {
    GtkGesture* gesture = GTK_GESTURE(press_->gobj());
    GdkEvent* event = gtk_gesture_get_last_event(gesture, gtk_gesture_get_last_updated_sequence(gesture));
    device_ = event ? gdk_event_get_device(event) : nullptr;
    time_ = event ? gdk_event_get_time(event) : GDK_CURRENT_TIME;
    button_ = GDK_BUTTON_PRIMARY;
    x_ = x;
    y_ = y;
    pressed_ = true;
  });
  press_->signal_released().connect([this](int, double, double) { pressed_ = false; });
  window.add_controller(press_);
}

void WindowDrag::beginMove(Gtk::Window& window) {
  if (!pressed_ || !device_) return;
  GtkNative* native = GTK_NATIVE(window.gobj());
  GdkSurface* surface = gtk_native_get_surface(native);
  if (!surface || !GDK_IS_TOPLEVEL(surface)) return;
  double offsetX = 0, offsetY = 0;
  gtk_native_get_surface_transform(native, &offsetX, &offsetY);
  gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), device_, button_, x_ + offsetX, y_ + offsetY, time_);
  pressed_ = false;
}

}  // namespace tolva
