#pragma once
// The sign-in popup: a modal window over the main window holding a web
// view that adopts the window a page opened (window.open of an external
// sign-in page), so the sign-in flow runs where the page expects it and
// can report back to its opener. It closes through its close button, or
// when the page inside closes its own window. A click outside does not
// close it; Escape does.
//
// The window's title names the host of the page it shows and follows the
// popup's navigation; the header shows "Sign in" over that host.

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>

#include "core/lifetime.h"
#include "core/task.h"
#include "diagnostics/webview_diagnostics.h"
#include "webview/gtk/web_view_plugin.h"
#include "webview/web_view.h"

namespace tolva {

inline constexpr int kSignInPopupWidth = 480;
inline constexpr int kSignInPopupHeight = 640;

class SignInPopup : public Gtk::Window {
 public:
  // Creates the web view at once: adoption of the opened window is only
  // possible while the engine's window-open request is still pending.
  SignInPopup(Gtk::Window& parent, WebViewPlugin& webViews, const CreateWindowRequest& request,
              const WebViewDiagnostics& diagnostics);
  ~SignInPopup() override;

  // Closes the popup if it is still open; otherwise does nothing.
  void closePopup();
  Gtk::Button& closeButton() { return close_; }
  // The page in the popup is now at `url`.
  void showUrl(const std::optional<std::string>& url);

 private:
  Gtk::HeaderBar header_;
  Gtk::Box titles_{Gtk::Orientation::VERTICAL};
  Gtk::Label title_{"Sign in"};
  Gtk::Label host_;
  // The web view's box, of the fixed content size.
  Gtk::Box content_;
  Gtk::Button close_;
  std::unique_ptr<PlatformWebView> webView_;
  Lifetime lifetime_;
};

// Shows the popup for `request` and completes with true once it closed.
// The popup and its web view exist before this first suspends.
Task<bool> showSignInPopup(Gtk::Window& parent, WebViewPlugin& webViews, CreateWindowRequest request,
                           const WebViewDiagnostics& diagnostics);

}  // namespace tolva
