/*
 * Builds the strip widget on a downloads controller: an icon, then a column holding the label and
 * a progress bar. It listens to the controller and redraws from its summary on every change and
 * once at construction. Releasing a click dismisses any shown failure.
 */
#include "downloads/gtk/downloads_indicator.h"

#include <gtkmm/gestureclick.h>

namespace tolva {

DownloadsIndicator::DownloadsIndicator(DownloadsController& downloads)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6), downloads_(downloads) {
  add_css_class("downloads-indicator");
  set_valign(Gtk::Align::CENTER);
  icon_.set_from_icon_name("folder-download-symbolic");
  append(icon_);
  label_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  label_.set_max_width_chars(24);
  label_.set_xalign(0);
  column_.set_valign(Gtk::Align::CENTER);
  column_.append(label_);
  column_.append(progress_);
  append(column_);
  auto click = Gtk::GestureClick::create();
  click->signal_released().connect([this](int, double, double) { downloads_.dismissFailures(); });
  add_controller(click);
  listener_ = ScopedListener(downloads_, [this] { refresh(); });
  refresh();
}

void DownloadsIndicator::refresh() {
  DownloadsSummary summary = downloads_.summary();
  set_visible(summary.visible);
  label_.set_text(summary.text);
  set_tooltip_text(summary.failed ? summary.text + " (click to dismiss)" : summary.text);
  progress_.set_visible(!summary.failed);
  progress_.set_fraction(summary.fraction);
  // A failure hides the bar and adds the failure CSS class; every other state removes it again.
  if (summary.failed) add_css_class("downloads-failed");
  else remove_css_class("downloads-failed");
}

}  // namespace tolva
