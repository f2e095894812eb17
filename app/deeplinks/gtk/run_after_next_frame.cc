/*
 * Runs a callback once a widget's frame clock has finished painting a frame, then on the next idle
 * turn. A widget without a frame clock sends the callback straight to the idle queue.
 */
#include "deeplinks/gtk/run_after_next_frame.h"

#include <glibmm/main.h>

namespace tolva {
namespace {

struct PendingFrame {
  std::function<void()> callback;
  gulong handler = 0;
};

void afterPaint(GdkFrameClock* clock, gpointer data) {
  auto* pending = static_cast<PendingFrame*>(data);
  // Disconnecting before the delete means a later frame cannot call this again with the freed
  // record.
  g_signal_handler_disconnect(clock, pending->handler);
  auto callback = std::move(pending->callback);
  delete pending;
  // Off the paint cycle: the callback may load pages or change widgets.
  Glib::signal_idle().connect_once(std::move(callback));
}

}  // namespace

void runAfterNextFrame(Gtk::Widget& widget, std::function<void()> callback) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget.gobj());
  if (!clock) {
    Glib::signal_idle().connect_once(std::move(callback));
    return;
  }
  auto* pending = new PendingFrame{std::move(callback)};
  pending->handler = g_signal_connect(clock, "after-paint", G_CALLBACK(afterPaint), pending);
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
}

}  // namespace tolva
