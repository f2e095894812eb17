/*
 * A modal window hosting the web view created for a page's window-open request, sized for sign-in.
 * popupEvents passes the web view's events to the diagnostics log and to two callbacks: one
 * updates the header's title and host whenever a URL is known, the other closes the popup when the
 * page calls window.close(). showSignInPopup allocates the popup, waits for it to hide and frees
 * it on an idle turn. Lifetime guards let late callbacks skip a popup that is already gone.
 */
#include "gtk/sign_in_popup.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>

#include "tabs/new_window_routing.h"

namespace tolva {
namespace {

WebViewEvents popupEvents(const WebViewDiagnostics& diagnostics, std::function<void()> onCloseWindow,
                          std::function<void(const std::optional<std::string>&)> onUrl) {
  WebViewEvents events;
  // Captured by pointer, so `diagnostics` must outlive the web view and its events.
  const WebViewDiagnostics* log = &diagnostics;
  events.onConsoleMessage = [log](WebViewController& c, const ConsoleMessage& m) { log->onConsoleMessage(c, m); };
  // Load start, load stop and history updates all feed the URL, so the header follows redirects
  // and in-page navigation.
  events.onLoadStart = [log, onUrl](WebViewController& c, const std::optional<std::string>& url) {
    log->onLoadStart(c, url);
    onUrl(url);
  };
  events.onLoadStop = [log, onUrl](WebViewController& c, const std::optional<std::string>& url) {
    log->onLoadStop(c, url);
    onUrl(url);
  };
  events.onHistoryUpdated = [onUrl](WebViewController&, const std::optional<std::string>& url, bool) { onUrl(url); };
  events.onTitleChanged = [log](WebViewController& c, const std::optional<std::string>& title) {
    log->onTitleChanged(c, title);
  };
  events.onReceivedError = [log](WebViewController& c, const WebResourceRequest& r, const WebResourceError& e) {
    log->onReceivedError(c, r, e);
  };
  events.onReceivedHttpError = [log](WebViewController& c, const WebResourceRequest& r,
                                     const WebResourceResponse& response) { log->onReceivedHttpError(c, r, response); };
  // The close callback is moved into the handler, so it is owned only there.
  events.onCloseWindow = [onCloseWindow = std::move(onCloseWindow)](WebViewController&) { onCloseWindow(); };
  return events;
}

}  // namespace

SignInPopup::SignInPopup(Gtk::Window& parent, WebViewPlugin& webViews, const CreateWindowRequest& request,
                         const WebViewDiagnostics& diagnostics) {
  set_title(kSignInTitle);
  set_transient_for(parent);
  set_modal(true);
  // Closing only hides; showSignInPopup frees the popup afterwards.
  set_hide_on_close(true);
  add_css_class("sign-in-popup");

  header_.set_show_title_buttons(false);
  title_.add_css_class("sign-in-popup-title");
  title_.set_margin_start(16);
  title_.set_xalign(0);
  Pango::AttrList attributes;
  // The title is set in medium weight through a Pango attribute list instead of a CSS class.
  auto weight = Pango::Attribute::create_attr_weight(Pango::Weight::MEDIUM);
  attributes.insert(weight);
  title_.set_attributes(attributes);
  titles_.set_valign(Gtk::Align::CENTER);
  titles_.append(title_);
  host_.add_css_class("sign-in-popup-host");
  host_.add_css_class("dim-label");
  host_.set_margin_start(16);
  host_.set_xalign(0);
  // Middle ellipsis keeps both ends of a long host readable within 40 characters.
  host_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  host_.set_max_width_chars(40);
  // Hidden until showUrl gets a URL with a non-empty host.
  host_.set_visible(false);
  titles_.append(host_);
  header_.pack_start(titles_);
  // An empty box as the title widget keeps the default window title out of the header's centre;
  // the title is shown at the start instead.
  header_.set_title_widget(*Gtk::make_managed<Gtk::Box>());
  close_.set_icon_name("window-close-symbolic");
  close_.set_tooltip_text("Close");
  close_.add_css_class("flat");
  close_.signal_clicked().connect([this] { closePopup(); });
  header_.pack_end(close_);
  set_titlebar(header_);

  auto escape = Gtk::EventControllerKey::create();
  // Before the page sees it: Escape always closes the popup.
  escape->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  escape->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType) {
        if (keyval != GDK_KEY_Escape) return false;
        closePopup();
        return true;
      },
      false);
  add_controller(escape);

  // The content, under the header, is the fixed sign-in size.
  content_.set_size_request(kSignInPopupWidth, kSignInPopupHeight);
  set_child(content_);

  WebViewCreateParams params;
  // The key is built from the request's window id: for example, window id 7 gives
  // "sign-in-popup-7".
  params.key = "sign-in-popup-" + std::to_string(request.windowId);
  params.windowId = request.windowId;
  // The engine reports window.close() from inside its own signal; the
  // popup (and the web view with it) goes away on the next turn.
  params.events = popupEvents(
      diagnostics,
      [this, alive = lifetime_.guard()] {
        Glib::signal_idle().connect_once([this, alive] {
          // If the popup was destroyed between scheduling and the idle run, the guard is dead and
          // nothing runs.
          if (alive) closePopup();
        });
      },
      [this, alive = lifetime_.guard()](const std::optional<std::string>& url) {
        if (alive) showUrl(url);
      });
  // Shows the requested URL before the web view reports any of its own.
  showUrl(request.url);
  webView_ = webViews.createWebView(std::move(params));
  // If no web view is created, the popup still opens, with an empty content area.
  if (webView_) {
    webView_->widget().set_expand(true);
    content_.append(webView_->widget());
  }
}

SignInPopup::~SignInPopup() {
  // Ending the lifetime first makes pending guarded callbacks, including queued idle ones, do
  // nothing.
  lifetime_.end();
  // The web view's widget is taken out of the content box before the window drops its child.
  if (webView_) content_.remove(webView_->widget());
  unset_child();
}

void SignInPopup::showUrl(const std::optional<std::string>& url) {
  // An event without a URL (a blank page) keeps the host shown so far.
  if (!url) return;
  set_title(signInPopupTitle(url));
  const std::string host = signInPopupHost(url);
  host_.set_text(host);
  host_.set_visible(!host.empty());
}

void SignInPopup::closePopup() {
  // Only a visible popup is closed, so a second request (Escape and window.close() both, for
  // example) does nothing.
  if (get_visible()) close();
}

Task<bool> showSignInPopup(Gtk::Window& parent, WebViewPlugin& webViews, CreateWindowRequest request,
                           const WebViewDiagnostics& diagnostics) {
  // Heap-allocated and owned by this coroutine until the idle handler deletes it.
  auto* popup = new SignInPopup(parent, webViews, request, diagnostics);
  Completer<bool> closed;
  // With hide-on-close, closing only hides the popup, so the hide signal is what ends the wait.
  popup->signal_hide().connect([closed] { closed.complete(true); });
  popup->present();
  co_await closed.wait();
  // The close may still be unwinding inside the popup's own handlers.
  Glib::signal_idle().connect_once([popup] { delete popup; });
  // Always completes with true once the popup has closed.
  co_return true;
}

}  // namespace tolva
