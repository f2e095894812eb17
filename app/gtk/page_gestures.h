#pragma once
// The pointer's page commands over the web views: the mouse's back and
// forward buttons (8 and 9) and Ctrl with the wheel for zoom. They are
// taken before the page sees them, so a page cannot both scroll and zoom.

#include <gtkmm/widget.h>

#include <functional>

namespace tolva {

struct PageGestureActions {
  std::function<void()> back;
  std::function<void()> forward;
  std::function<void()> zoomIn;
  std::function<void()> zoomOut;
};

// Pixels of smooth (touchpad) scrolling per zoom step.
inline constexpr double kZoomScrollPixels = 50;

void attachPageGestures(Gtk::Widget& area, PageGestureActions actions);

}  // namespace tolva
