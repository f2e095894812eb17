#include "gtk/sign_in_popup.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>

namespace tolva {
namespace {

WebViewEvents popupEvents(const WebViewDiagnostics& diagnostics, std::function<void()> onCloseWindow) {
  WebViewEvents events;
  const WebViewDiagnostics* log = &diagnostics;
  events.onConsoleMessage = [log](WebViewController& c, const ConsoleMessage& m) { log->onConsoleMessage(c, m); };
  events.onLoadStart = [log](WebViewController& c, const std::optional<std::string>& url) { log->onLoadStart(c, url); };
  events.onLoadStop = [log](WebViewController& c, const std::optional<std::string>& url) { log->onLoadStop(c, url); };
  events.onTitleChanged = [log](WebViewController& c, const std::optional<std::string>& title) {
    log->onTitleChanged(c, title);
  };
  events.onReceivedError = [log](WebViewController& c, const WebResourceRequest& r, const WebResourceError& e) {
    log->onReceivedError(c, r, e);
  };
  events.onReceivedHttpError = [log](WebViewController& c, const WebResourceRequest& r,
                                     const WebResourceResponse& response) { log->onReceivedHttpError(c, r, response); };
  events.onCloseWindow = [onCloseWindow = std::move(onCloseWindow)](WebViewController&) { onCloseWindow(); };
  return events;
}

}  // namespace

SignInPopup::SignInPopup(Gtk::Window& parent, WebViewPlugin& webViews, const CreateWindowRequest& request,
                         const WebViewDiagnostics& diagnostics) {
  set_title("Sign in");
  set_transient_for(parent);
  set_modal(true);
  set_default_size(kSignInPopupWidth, kSignInPopupHeight);
  // Closing only hides; showSignInPopup frees the popup afterwards.
  set_hide_on_close(true);
  add_css_class("sign-in-popup");

  header_.set_show_title_buttons(false);
  title_.add_css_class("sign-in-popup-title");
  title_.set_margin_start(16);
  title_.set_xalign(0);
  Pango::AttrList attributes;
  auto weight = Pango::Attribute::create_attr_weight(Pango::Weight::MEDIUM);
  attributes.insert(weight);
  title_.set_attributes(attributes);
  header_.pack_start(title_);
  header_.set_title_widget(*Gtk::make_managed<Gtk::Box>());
  close_.set_icon_name("window-close-symbolic");
  close_.set_tooltip_text("Close");
  close_.add_css_class("flat");
  close_.signal_clicked().connect([this] { closePopup(); });
  header_.pack_end(close_);
  set_titlebar(header_);

  WebViewCreateParams params;
  params.key = "sign-in-popup-" + std::to_string(request.windowId);
  params.windowId = request.windowId;
  // The engine reports window.close() from inside its own signal; the
  // popup (and the web view with it) goes away on the next turn.
  params.events = popupEvents(diagnostics, [this, alive = lifetime_.guard()] {
    Glib::signal_idle().connect_once([this, alive] {
      if (alive) closePopup();
    });
  });
  webView_ = webViews.createWebView(std::move(params));
  if (webView_) {
    webView_->widget().set_expand(true);
    set_child(webView_->widget());
  }
}

SignInPopup::~SignInPopup() {
  lifetime_.end();
  unset_child();
}

void SignInPopup::closePopup() {
  if (get_visible()) close();
}

Task<bool> showSignInPopup(Gtk::Window& parent, WebViewPlugin& webViews, CreateWindowRequest request,
                           const WebViewDiagnostics& diagnostics) {
  auto* popup = new SignInPopup(parent, webViews, request, diagnostics);
  Completer<bool> closed;
  popup->signal_hide().connect([closed] { closed.complete(true); });
  popup->present();
  co_await closed.wait();
  // The close may still be unwinding inside the popup's own handlers.
  Glib::signal_idle().connect_once([popup] { delete popup; });
  co_return true;
}

}  // namespace tolva
