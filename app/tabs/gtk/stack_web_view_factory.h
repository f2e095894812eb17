#pragma once
// Puts every tab's web view into one Gtk::Stack and shows only the active
// one; hidden views stay alive with their page, history and scroll state.

#include <gtkmm/stack.h>

#include "webview/gtk/web_view_plugin.h"
#include "webview/web_view.h"

namespace tolva {

class StackWebViewFactory : public WebViewFactory {
 public:
  StackWebViewFactory(Gtk::Stack& stack, WebViewPlugin& plugin) : stack_(stack), plugin_(plugin) {}
  std::unique_ptr<HostedWebView> create(WebViewCreateParams params) override;

 private:
  Gtk::Stack& stack_;
  WebViewPlugin& plugin_;
};

}  // namespace tolva
