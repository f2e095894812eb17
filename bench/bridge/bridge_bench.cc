// Page-bridge round trips in a real WebKitGTK web view, against a bare
// script-message echo in the same page and run. Also reports what pages
// that must not reach the bridge can see of it.
//
//   bridge_bench TRUSTED_URL UNTRUSTED_URL
//
// TRUSTED_URL is a page on the server base's origin (index.html), which
// runs the measurements; UNTRUSTED_URL is a page on another origin
// (other.html), loaded once as it is and once after the server base moved
// to its origin. Each page posts its findings to the "report" handler.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bridge/bridge_dispatcher.h"
#include "bridge/js_bridge.h"
#include "plugins/webkit_script_bridge.h"
#include "webview/web_view.h"

namespace {

std::string gTrusted;
std::string gUntrusted;
std::string gServerBase;
int gReports = 0;
GMainLoop* gLoop = nullptr;

class Controller : public tolva::WebViewController {
 public:
  Controller(WebKitWebView* view, tolva::TrustedBase trustedBase) : view_(view), trustedBase_(std::move(trustedBase)) {}
  tolva::Task<void> loadUrl(const std::string& url) override {
    webkit_web_view_load_uri(view_, url.c_str());
    co_return;
  }
  tolva::Task<void> goBack() override { co_return; }
  tolva::Task<bool> canGoBack() override { co_return false; }
  std::optional<std::string> currentUrl() const override {
    const char* uri = webkit_web_view_get_uri(view_);
    return uri ? std::optional<std::string>(uri) : std::nullopt;
  }
  void setScriptHandler(tolva::ScriptHandler handler) override {
    bridge_ = std::make_unique<tolva::WebKitScriptBridge>(view_, trustedBase_, std::move(handler));
  }
  void showOwnPage(const std::string&, const std::string&) override {}
  // The benchmark reaches only the bridge; the keyboard's operations do nothing.
  tolva::Task<void> reload() override { co_return; }
  tolva::Task<void> reloadBypassingCache() override { co_return; }
  void stopLoading() override {}
  tolva::Task<void> goForward() override { co_return; }
  tolva::Task<bool> canGoForward() override { co_return false; }
  void setZoomLevel(double) override {}
  void print() override {}
  void find(const std::string&, tolva::FindResultHandler) override {}
  void findNext() override {}
  void findPrevious() override {}
  void finishFind() override {}

 private:
  WebKitWebView* view_;
  tolva::TrustedBase trustedBase_;
  std::unique_ptr<tolva::WebKitScriptBridge> bridge_;
};

gboolean onEcho(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

void onReport(WebKitUserContentManager*, JSCValue* value, gpointer view) {
  char* text = jsc_value_to_string(value);
  std::printf("%s\n", text);
  std::fflush(stdout);
  g_free(text);
  ++gReports;
  if (gReports == 1) {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), gUntrusted.c_str());
  } else if (gReports == 2) {
    // The user moves the server base to the other origin: its pages get the
    // bridge from their next load on.
    gServerBase = gUntrusted.substr(0, gUntrusted.find('/', gUntrusted.find("//") + 2));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), gUntrusted.c_str());
  } else {
    g_main_loop_quit(gLoop);
  }
}

gboolean onTimeout(gpointer) {
  std::printf("{\"error\": \"timed out\"}\n");
  g_main_loop_quit(gLoop);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bridge_bench TRUSTED_URL UNTRUSTED_URL\n");
    return 2;
  }
  gTrusted = argv[1];
  gUntrusted = argv[2];
  gtk_init();
  gLoop = g_main_loop_new(nullptr, FALSE);

  GtkWidget* window = gtk_window_new();
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  gtk_window_present(GTK_WINDOW(window));

  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  // The bare anchor: a main-world handler that replies with what it got.
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "echo", nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::echo", G_CALLBACK(onEcho), nullptr);
  webkit_user_content_manager_register_script_message_handler(manager, "report", nullptr);
  g_signal_connect(manager, "script-message-received::report", G_CALLBACK(onReport), view);

  gServerBase = gTrusted.substr(0, gTrusted.find('/', gTrusted.find("//") + 2));
  tolva::BridgeDispatcher dispatcher;
  Controller controller(view, [] { return gServerBase; });
  tolva::registerBridgeHandlers(controller, dispatcher, "tab-0");

  webkit_web_view_load_uri(view, gTrusted.c_str());
  g_timeout_add_seconds(120, onTimeout, nullptr);
  g_main_loop_run(gLoop);
  return 0;
}
