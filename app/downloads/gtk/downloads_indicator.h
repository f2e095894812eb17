#pragma once
// DownloadsIndicator: the tab strip's view of the downloads: a download
// icon, the summary's text and a thin progress bar while files download;
// the failure's text until the user clicks it. Hidden otherwise.
//
// CSS classes: "downloads-indicator", with "downloads-failed" on a failure.

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include "core/observable.h"
#include "downloads/downloads_controller.h"

namespace tolva {

class DownloadsIndicator : public Gtk::Box {
 public:
  explicit DownloadsIndicator(DownloadsController& downloads);

  const Gtk::Label& label() const { return label_; }
  const Gtk::ProgressBar& progressBar() const { return progress_; }

 private:
  void refresh();

  DownloadsController& downloads_;
  Gtk::Image icon_;
  Gtk::Box column_{Gtk::Orientation::VERTICAL};
  Gtk::Label label_;
  Gtk::ProgressBar progress_;
  ScopedListener listener_;
};

}  // namespace tolva
