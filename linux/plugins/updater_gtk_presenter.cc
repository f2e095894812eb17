/*
 * Shows the updater's results to the user as GTK message dialogs and, for an update found in the
 * background, as a desktop notification. Every dialog comes from the local message helper. It is
 * parented to the active application window when there is one, and it deletes itself on the next
 * idle pass after any response. showUpdate chooses between a verified download, a release page and
 * a plain notice. Accepting it leads to startDownload or open, and each of those runs as a
 * detached coroutine. Callbacks that outlive a call hold a weak_ptr, so the presenter must be
 * owned by a shared_ptr, and a response that arrives after it is gone does nothing.
 */
#include "plugins/updater_gtk_presenter.h"

#include <gtkmm.h>

#include "core/debug_log.h"

namespace tolva {

namespace {

// Yields null when there is no default application, when it is not a Gtk::Application, or when no
// window is active. The dialog is then created without a parent.
Gtk::Window* activeWindow() {
  auto application = std::dynamic_pointer_cast<Gtk::Application>(Gio::Application::get_default());
  return application ? application->get_active_window() : nullptr;
}

// A message dialog that frees itself when answered.
Gtk::MessageDialog* message(const std::string& primary, const std::string& secondary, Gtk::MessageType type,
                            Gtk::ButtonsType buttons) {
  Gtk::Window* parent = activeWindow();
  // The false is use_markup, so the text is shown literally. The trailing true makes the dialog
  // modal.
  auto* dialog = parent ? new Gtk::MessageDialog(*parent, primary, false, type, buttons, true)
                        : new Gtk::MessageDialog(primary, false, type, buttons, true);
  dialog->set_title("Software Update");
  if (!secondary.empty()) dialog->set_secondary_text(secondary);
  // No one owns the dialog but this handler, which frees it. Callers must not delete it or keep
  // the pointer past its response.
  dialog->signal_response().connect([dialog](int) {
    dialog->hide();
    // Not inside its own signal emission.
    Glib::signal_idle().connect_once([dialog] { delete dialog; });
  });
  return dialog;
}

}  // namespace

void GtkUpdatePresenter::open(const std::string& uri) {
  // The launcher and the uri are coroutine parameters rather than captures, so they live in the
  // coroutine frame after this temporary lambda and open() have returned.
  detach([](std::shared_ptr<UrlLauncher> urls, std::string uri) -> Task<void> {
    bool opened = false;
    try {
      opened = co_await urls->launch(uri);
    } catch (const std::exception&) {
      // Told below, like a launch that found no application.
    }
    // A failed or refused launch is only logged; the user sees no dialog.
    if (!opened) debugPrint("[update] cannot open " + uri);
  }(urls_, uri));
}

void GtkUpdatePresenter::showUpToDate(const std::string& currentVersion) {
  message("You're up to date.", "Tolva AI " + currentVersion + " is the newest version available.",
          Gtk::MessageType::INFO, Gtk::ButtonsType::OK)
      ->show();
}

void GtkUpdatePresenter::showCheckFailed(UpdateCheckFailure failure) {
  // Every failure other than serverUnreachable gets the bad-data explanation.
  const char* explanation = failure == UpdateCheckFailure::serverUnreachable
                                ? "Tolva AI could not reach the update server. Check your internet connection and "
                                  "try again."
                                : "The update server did not send usable update information. Try again later.";
  message("Couldn't check for updates.", explanation, Gtk::MessageType::ERROR, Gtk::ButtonsType::OK)->show();
}

void GtkUpdatePresenter::showUpdate(const AppcastItem& item, const std::string& currentVersion, Download download) {
  // A build that cannot verify a download sends the user to the release's
  // page, where the browser takes over.
  std::string page = download ? "" : releasePageOf(item);
  // A callable download gives the verification text. Without one, a non-empty release page gives
  // the browser text, and an empty page gives the advice to get it where this copy came from.
  std::string explanation =
      download ? "The download is checked against the release signature before it is saved to your Downloads folder."
      : page.empty() ? "This copy of Tolva AI cannot install updates by itself. Get the new version where you got "
                       "this one."
                     : "This copy of Tolva AI cannot install updates by itself. Open the release page in your "
                       "browser to get the new version.";
  auto* dialog = message("Tolva AI " + item.displayVersion + " is available.",
                         "You have version " + currentVersion + ". " + explanation, Gtk::MessageType::INFO,
                         Gtk::ButtonsType::NONE);
  // Release notes come from the feed; only web addresses are offered.
  if (item.releaseNotesLink.rfind("https://", 0) == 0 && item.releaseNotesLink != page) {
    // The release notes link is offered only when its address starts with https (rfind at position
    // 0 is a prefix test) and differs from the page the main button opens. A managed widget goes
    // with the dialog.
    auto* notes = Gtk::make_managed<Gtk::LinkButton>(item.releaseNotesLink, "Release notes");
    notes->set_halign(Gtk::Align::START);
    dialog->get_message_area()->append(*notes);
  }
  // With neither a download nor a page there is nothing to act on, so a single OK closes it.
  // Otherwise ACCEPT is the default response.
  if (!download && page.empty()) {
    dialog->add_button("OK", Gtk::ResponseType::OK);
  } else {
    dialog->add_button("Later", Gtk::ResponseType::CANCEL);
    dialog->add_button(download ? "Download" : "Open Release Page", Gtk::ResponseType::ACCEPT);
    dialog->set_default_response(Gtk::ResponseType::ACCEPT);
  }
  std::weak_ptr<GtkUpdatePresenter> self = weak_from_this();
  // Passing false connects this handler ahead of the default one, so it runs before the handler
  // from message that hides the dialog and schedules its deletion. item, download and page are
  // copied because the dialog outlives this call.
  dialog->signal_response().connect(
      [self, item, download, page](int response) {
        auto presenter = self.lock();
        // Later, closing the window, or any response after the presenter is destroyed does
        // nothing.
        if (response != Gtk::ResponseType::ACCEPT || !presenter) return;
        if (download) presenter->startDownload(item, download);
        else presenter->open(page);
      },
      false);
  dialog->show();
}

void GtkUpdatePresenter::startDownload(AppcastItem item, Download download) {
  std::weak_ptr<GtkUpdatePresenter> self = weak_from_this();
  detach([](std::weak_ptr<GtkUpdatePresenter> self, AppcastItem item, Download download) -> Task<void> {
    std::string saved;
    std::string failure;
    try {
      // The exception text becomes the secondary text of the failure dialog, word for word.
      saved = co_await download(item);
    } catch (const std::exception& error) {
      failure = error.what();
    }
    // A presenter destroyed during the download shows neither result.
    if (!self.lock()) co_return;
    if (!failure.empty()) {
      message("The download failed.", failure, Gtk::MessageType::ERROR, Gtk::ButtonsType::OK)->show();
      co_return;
    }
    message("Tolva AI " + item.displayVersion + " was downloaded.",
            "Its signature was verified. It is saved as " + saved + ".", Gtk::MessageType::INFO,
            Gtk::ButtonsType::OK)
        ->show();
    gchar* folder = g_path_get_dirname(saved.c_str());
    gchar* uri = g_filename_to_uri(folder, nullptr, nullptr);
    if (auto presenter = self.lock(); presenter && uri) presenter->open(uri);
    g_free(uri);
    g_free(folder);
  }(self, std::move(item), std::move(download)));
}

void GtkUpdatePresenter::notifyUpdate(const AppcastItem& item, const std::string& currentVersion, Download download) {
  // Without a notifications plugin, background news only reaches the debug log.
  if (!notifications_) {
    debugPrint("[update] Tolva AI " + item.displayVersion + " is available");
    return;
  }
  std::weak_ptr<GtkUpdatePresenter> self = weak_from_this();
  // A click on the notification brings up the full update dialog, if the presenter still exists.
  auto onClicked = [self, item, currentVersion, download] {
    if (auto presenter = self.lock()) presenter->showUpdate(item, currentVersion, download);
  };
  detach([](std::shared_ptr<DbusNotificationsPlugin> notifications, std::string title, std::string body,
            std::function<void()> onClicked) -> Task<void> {
    try {
      co_await notifications->showWithAction(title, body, onClicked);
    } catch (const std::exception& error) {
      // A notification that cannot be shown is only logged; the update is then not announced at
      // all.
      debugPrint(std::string("[update] cannot show the update notification: ") + error.what());
    }
  }(notifications_, "Tolva AI " + item.displayVersion + " is available",
    download ? "Click to see what is new and download it." : "Click to see what is new.", onClicked));
}

}  // namespace tolva
