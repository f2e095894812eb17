#pragma once
// Runs a callback once, after the next frame of a widget has been drawn.

#include <gtkmm/widget.h>

#include <functional>

namespace tolva {

// Falls back to the next idle turn when the widget has no frame clock yet
// (not realised), so the callback is never lost.
void runAfterNextFrame(Gtk::Widget& widget, std::function<void()> callback);

}  // namespace tolva
