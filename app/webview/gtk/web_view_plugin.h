#pragma once
// The web view plug-in: creates engine web views as GTK widgets.

#include <gtkmm/widget.h>

#include <memory>

#include "webview/web_view.h"

namespace tolva {

class PlatformWebView {
 public:
  virtual ~PlatformWebView() = default;
  virtual Gtk::Widget& widget() = 0;
  virtual WebViewController& controller() = 0;
};

class WebViewPlugin {
 public:
  virtual ~WebViewPlugin() = default;
  // Raises `events.onCreated` before returning. With `params.windowId`, the
  // view adopts the window a page opened through onCreateWindow; adoption is
  // only possible while that onCreateWindow call has not yet returned.
  virtual std::unique_ptr<PlatformWebView> createWebView(WebViewCreateParams params) = 0;
};

}  // namespace tolva
