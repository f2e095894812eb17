/*
 * Implements the web view plug-in over WebKitGTK, where one network session and one settings
 * object serve every view. createWebView wraps each WebKitWebView in a WebKitView, which turns the
 * view's GObject signals into WebViewEvents callbacks and hands every callback its
 * WebKitController for commands. The controller records whether the committed document is the
 * client's own page; both the script bridge and the own-page action check read that state. A
 * page's window request goes through the plug-in's pending-window table: onCreate offers a related
 * view, and the onCreateWindow handler may adopt it by passing the window id to createWebView. The
 * plug-in's view registry lets session-wide downloads find the WebKitView that started them.
 */
#include "plugins/webkit_web_view_plugin.h"

#include <gio/gio.h>
#include <glib.h>
#include <gtkmm/widget.h>

#include <stdexcept>

#include "core/debug_log.h"
#include "plugins/external_scheme_policy.h"
#include "plugins/webkit_console_hook.h"
#include "plugins/webkit_downloads.h"
#include "plugins/webkit_script_bridge.h"
#include "webview/own_page.h"

namespace tolva {
namespace {

// Turns WebKit's nullable strings into optionals: null becomes nullopt, and an empty string stays
// an empty string.
std::optional<std::string> optionalText(const char* text) {
  if (!text) return std::nullopt;
  return std::string(text);
}

// The engine's name for a load error: the error enum's value name.
std::string errorTypeName(const GError* error) {
  // The error's domain picks the GLib enum type registered for it, so the code can be looked up by
  // name; for example, a G_IO_ERROR with code G_IO_ERROR_TIMED_OUT yields "G_IO_ERROR_TIMED_OUT".
  GType enumType = G_TYPE_INVALID;
  if (error->domain == WEBKIT_NETWORK_ERROR) enumType = WEBKIT_TYPE_NETWORK_ERROR;
  else if (error->domain == WEBKIT_POLICY_ERROR) enumType = WEBKIT_TYPE_POLICY_ERROR;
  else if (error->domain == WEBKIT_DOWNLOAD_ERROR) enumType = WEBKIT_TYPE_DOWNLOAD_ERROR;
  else if (error->domain == G_IO_ERROR) enumType = G_TYPE_IO_ERROR_ENUM;
  else if (error->domain == G_RESOLVER_ERROR) enumType = G_TYPE_RESOLVER_ERROR;
  else if (error->domain == G_TLS_ERROR) enumType = G_TYPE_TLS_ERROR;
  if (enumType != G_TYPE_INVALID) {
    // The class reference makes sure the enum class is initialised before the lookup. The name is
    // copied before the unref because value_name points into the class.
    auto* enumClass = static_cast<GEnumClass*>(g_type_class_ref(enumType));
    GEnumValue* value = g_enum_get_value(enumClass, error->code);
    std::string name = value ? value->value_name : "";
    g_type_class_unref(enumClass);
    // A code that the domain's enum does not know falls through to the generic form.
    if (!name.empty()) return name;
  }
  // The generic form joins the domain quark's string and the numeric code with a colon, such as
  // "domain:7".
  return std::string(g_quark_to_string(error->domain)) + ":" + std::to_string(error->code);
}

// Each command maps to one synchronous WebKit call. Task-returning commands hand back
// already-completed tasks, and progress arrives later through the load signals that WebKitView
// connects.
class WebKitController : public WebViewController {
 public:
  WebKitController(WebKitWebView* view, TrustedBase trustedBase) : view_(view), trustedBase_(std::move(trustedBase)) {}
  // The task completes when the load has only started; success or failure is reported by
  // load-changed and load-failed.
  Task<void> loadUrl(const std::string& url) override {
    webkit_web_view_load_uri(view_, url.c_str());
    return readyTask();
  }
  Task<void> goBack() override {
    webkit_web_view_go_back(view_);
    return readyTask();
  }
  Task<bool> canGoBack() override { return readyTask<bool>(webkit_web_view_can_go_back(view_)); }
  std::optional<std::string> currentUrl() const override { return optionalText(webkit_web_view_get_uri(view_)); }
  void setScriptHandler(ScriptHandler handler) override {
    // The bridge is built lazily on the first call. Later calls only swap the handler, because the
    // native message handler can be registered only once per content manager.
    if (!trustedBase_) throw std::logic_error("the page bridge needs a trusted server base");
    if (bridge_) bridge_->setHandler(std::move(handler));
    else bridge_ = std::make_unique<WebKitScriptBridge>(view_, trustedBase_, std::move(handler));
    // A bridge built after a commit would otherwise start with its own-page flag false even while
    // an own page is on screen.
    bridge_->setOwnPageShown(showsOwnPage_);
  }
  void showOwnPage(const std::string& html, const std::string& url) override {
    // The pending flag makes the next commit count as the own page. The counter lets the
    // load-failed handler see whether its error callback asked for an own page.
    ownPagePending_ = true;
    ++ownPagesRequested_;
    // `url` is the address the document is shown under, so currentUrl reports it rather than an
    // internal address.
    webkit_web_view_load_alternate_html(view_, html.c_str(), url.c_str(), nullptr);
  }
  // The bridge refers to the view, so it goes first.
  void dropBridge() { bridge_.reset(); }
  WebKitWebView* view() const { return view_; }

  // A document committed: it is the client's own page exactly when one was
  // asked for since the last commit.
  bool commitDocument() {
    // For example, showOwnPage followed by a commit gives true; the next ordinary navigation
    // commits with the pending flag cleared and gives false.
    showsOwnPage_ = ownPagePending_;
    ownPagePending_ = false;
    if (bridge_) bridge_->setOwnPageShown(showsOwnPage_);
    return showsOwnPage_;
  }
  bool showsOwnPage() const { return showsOwnPage_; }
  // Used when the web process ends: no document is left, so neither the current nor a pending own
  // page may keep unlocking own-page actions.
  void forgetDocument() {
    showsOwnPage_ = false;
    ownPagePending_ = false;
  }
  int ownPagesRequested() const { return ownPagesRequested_; }
  Task<void> reload() override {
    webkit_web_view_reload(view_);
    return readyTask();
  }
  Task<void> reloadBypassingCache() override {
    webkit_web_view_reload_bypass_cache(view_);
    return readyTask();
  }
  void stopLoading() override { webkit_web_view_stop_loading(view_); }
  Task<void> goForward() override {
    webkit_web_view_go_forward(view_);
    return readyTask();
  }
  Task<bool> canGoForward() override { return readyTask<bool>(webkit_web_view_can_go_forward(view_)); }
  void setZoomLevel(double level) override { webkit_web_view_set_zoom_level(view_, level); }
  void print() override {
    // The dialog is modal to the window that shows the view; the operation
    // keeps the view alive until printing ends.
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view_));
    // The g_autoptr drops this function's reference when print returns.
    g_autoptr(WebKitPrintOperation) operation = webkit_print_operation_new(view_);
    webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr);
  }

  void find(const std::string& text, FindResultHandler onResult) override {
    WebKitFindController* finder = webkit_web_view_get_find_controller(view_);
    findResult_ = std::move(onResult);
    // The signal is connected once per controller. Each find only replaces findResult_, so counts
    // go to the latest caller.
    if (!countedMatchesHandler_) {
      countedMatchesHandler_ = g_signal_connect(
          finder, "counted-matches", G_CALLBACK(+[](WebKitFindController*, guint count, WebKitController* self) {
            // The engine answers G_MAXUINT for more than the limit asked for.
            int matches = count > static_cast<guint>(kFindMatchLimit) ? kFindMatchLimit + 1 : static_cast<int>(count);
            // findResult_ is null after finishFind or disconnectFind, so a late count is dropped.
            // The value passed is at most kFindMatchLimit + 1, which stands for more than the
            // limit.
            if (self->findResult_) self->findResult_(matches);
          }),
          this);
    }
    constexpr guint32 options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
    // Counting and searching use the same text, options and limit, so the count agrees with the
    // highlighted matches.
    webkit_find_controller_count_matches(finder, text.c_str(), options, kFindMatchLimit);
    webkit_find_controller_search(finder, text.c_str(), options, kFindMatchLimit);
  }
  void findNext() override { webkit_find_controller_search_next(webkit_web_view_get_find_controller(view_)); }
  void findPrevious() override { webkit_find_controller_search_previous(webkit_web_view_get_find_controller(view_)); }
  void finishFind() override {
    // Cleared first so that a count arriving after the search ends is not reported.
    findResult_ = nullptr;
    webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view_));
  }
  // Before the view goes: the find controller is the view's.
  void disconnectFind() {
    // An id of 0 means find was never used, so there is nothing to disconnect.
    if (countedMatchesHandler_)
      g_signal_handler_disconnect(webkit_web_view_get_find_controller(view_), countedMatchesHandler_);
    countedMatchesHandler_ = 0;
    findResult_ = nullptr;
  }

 private:
  WebKitWebView* view_;
  TrustedBase trustedBase_;
  std::unique_ptr<WebKitScriptBridge> bridge_;
  bool ownPagePending_ = false;
  bool showsOwnPage_ = false;
  int ownPagesRequested_ = 0;
  FindResultHandler findResult_;
  // 0 until the first find; after that, the connection on the view's find controller.
  gulong countedMatchesHandler_ = 0;
};

class WebKitView : public PlatformWebView {
 public:
  // view_ holds a reference of its own, so the WebKitWebView outlives anything else that releases
  // it until this object is destroyed.
  WebKitView(WebKitWebViewPlugin& plugin, WebKitWebView* view, WebViewEvents events, TrustedBase trustedBase)
      : plugin_(plugin), view_(retainGObject(view)), controller_(view, trustedBase), events_(std::move(events)) {
    // Registration lets session-wide downloads reach this object; the destructor unregisters
    // first.
    plugin_.registerView(view, this);
    widget_ = Glib::wrap(GTK_WIDGET(view));
    widget_->set_hexpand(true);
    widget_->set_vexpand(true);
    connectSignals();
    // Only the server's own pages are heard: a view without a server base
    // (the sign-in popup) has no console hook.
    if (trustedBase && events_.onConsoleMessage) {
      consoleHook_ = std::make_unique<WebKitConsoleHook>(
          view, std::move(trustedBase),
          [this](const ConsoleMessage& message) { events_.onConsoleMessage(controller_, message); });
    }
  }

  // Teardown runs in a fixed order. Unregistering stops downloads from finding this object.
  // Disconnecting the view and resource handlers, which all carry this as user data, stops
  // callbacks into a dying object. Removing the weak refs keeps onResourceGone from touching the
  // freed map. The hook, bridge and find connection go before the close request.
  ~WebKitView() override {
    plugin_.unregisterView(view_.get());
    for (gulong id : handlers_) g_signal_handler_disconnect(view_.get(), id);
    for (auto& [resource, id] : resourceHandlers_) {
      g_signal_handler_disconnect(resource, id);
      g_object_weak_unref(G_OBJECT(resource), &WebKitView::onResourceGone, this);
    }
    consoleHook_.reset();
    controller_.dropBridge();
    controller_.disconnectFind();
    // All handlers are already disconnected here, so nothing the view emits while closing reaches
    // this object.
    webkit_web_view_try_close(view_.get());
  }

  Gtk::Widget& widget() override { return *widget_; }
  WebViewController& controller() override { return controller_; }
  const WebViewEvents& events() const { return events_; }

 private:
  // Callbacks are captureless lambdas turned into plain function pointers with +, and their last
  // parameter receives this. Every id is kept for disconnection in the destructor.
  template <class Callback>
  void connect(const char* signal, Callback callback) {
    handlers_.push_back(g_signal_connect(view_.get(), signal, G_CALLBACK(callback), this));
  }

  void connectSignals() {
    connect("load-changed", +[](WebKitWebView* view, WebKitLoadEvent event, WebKitView* self) {
      auto uri = optionalText(webkit_web_view_get_uri(view));
      auto& events = self->events_;
      if (event == WEBKIT_LOAD_STARTED && events.onLoadStart) events.onLoadStart(self->controller_, uri);
      // The own-page state is updated before the bridge and onPageCommitted see the commit. The
      // HTTP status is checked only for server documents, because an own page loaded from HTML has
      // no server response.
      if (event == WEBKIT_LOAD_COMMITTED) {
        bool ownPage = self->controller_.commitDocument();
        if (!ownPage) self->reportMainFrameStatus(uri);
        if (events.onPageCommitted) events.onPageCommitted(self->controller_, ownPage);
      }
      if (event == WEBKIT_LOAD_FINISHED && events.onLoadStop) events.onLoadStop(self->controller_, uri);
    });
    // Returning TRUE stops the engine from showing its own error page. For example, if the counter
    // is 2 and onReceivedError calls showOwnPage, it becomes 3 and the handler returns TRUE.
    connect("load-failed", +[](WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, WebKitView* self) -> gboolean {
      int before = self->controller_.ownPagesRequested();
      if (self->events_.onReceivedError)
        self->events_.onReceivedError(self->controller_, {optionalText(uri), true},
                                      {errorTypeName(error), error->message});
      // The client's own failure page replaces the engine's.
      return self->controller_.ownPagesRequested() != before;
    });
    connect("notify::is-loading", +[](WebKitWebView* view, GParamSpec*, WebKitView* self) {
      if (self->events_.onLoadingChanged)
        self->events_.onLoadingChanged(self->controller_, webkit_web_view_is_loading(view));
    });
    connect("web-process-terminated", +[](WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          WebKitView* self) {
      // The client ends a web process itself only when it closes the view.
      if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
      debugPrint(std::string("[wv] web process ended: ") +
                 (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "over its memory limit" : "crashed or killed"));
      // After a crash no document remains, so a stale own-page flag must not carry over to the
      // next page.
      self->controller_.forgetDocument();
      if (self->events_.onWebProcessTerminated) self->events_.onWebProcessTerminated(self->controller_);
    });
    connect("context-menu", +[](WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult* hit,
                                WebKitView* self) -> gboolean {
      // Save Link As is offered only where downloads have a destination handler. Returning FALSE
      // lets the engine show the menu.
      if (self->events_.onDownloadDestination) offerSaveLinkAs(view, menu, hit);
      return FALSE;
    });
    connect("notify::uri", +[](WebKitWebView* view, GParamSpec*, WebKitView* self) {
      if (self->events_.onHistoryUpdated)
        self->events_.onHistoryUpdated(self->controller_, optionalText(webkit_web_view_get_uri(view)), false);
    });
    connect("notify::title", +[](WebKitWebView* view, GParamSpec*, WebKitView* self) {
      if (self->events_.onTitleChanged)
        self->events_.onTitleChanged(self->controller_, optionalText(webkit_web_view_get_title(view)));
    });
    connect("resource-load-started", +[](WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*,
                                         WebKitView* self) {
      // The main resource is left out because its status is reported once at commit by
      // reportMainFrameStatus.
      if (resource == webkit_web_view_get_main_resource(view)) return;
      self->watchSubresource(resource);
    });
    connect("create", +[](WebKitWebView* view, WebKitNavigationAction* action, WebKitView* self) -> GtkWidget* {
      return self->onCreate(view, action);
    });
    connect("decide-policy", +[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 WebKitView* self) -> gboolean {
      // Own-page action URLs are settled first and never reach the external-scheme policy. TRUE
      // tells WebKit the decision is taken.
      if (self->answerOwnPageAction(decision, type)) return TRUE;
      return handOverExternalScheme(decision, type, self->plugin_.urlLauncher());
    });
    connect("close", +[](WebKitWebView*, WebKitView* self) {
      if (self->events_.onCloseWindow) self->events_.onCloseWindow(self->controller_);
    });
  }

  // The buttons of the client's own pages are links to action URLs. Only
  // the own page on screen may use them, and only on the user's click or
  // key; any other navigation to such a URL is dropped.
  bool answerOwnPageAction(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    // Only navigation and new-window decisions carry a navigation action; response decisions are
    // left untouched.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
      return false;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    // Matches the scheme followed by a colon. For a scheme "x", "x:do" matches, but "xy:do" does
    // not.
    if (!uri || !g_str_has_prefix(uri, (std::string(kOwnPageActionScheme) + ":").c_str())) return false;
    // The decision is ignored before parsing, so a malformed or refused action URL never loads.
    webkit_policy_decision_ignore(decision);
    auto ownAction = parseOwnPageAction(uri);
    // All four must hold: the URL parses, an own page is on screen, the action navigates this view
    // rather than opening a window, and the user's click or key started it.
    bool allowed = ownAction && controller_.showsOwnPage() && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                   webkit_navigation_action_is_user_gesture(action);
    if (!allowed) {
      debugPrint("[wv] own page action refused");
      return true;
    }
    if (events_.onOwnPageAction) events_.onOwnPageAction(controller_, *ownAction);
    return true;
  }

  void reportMainFrameStatus(const std::optional<std::string>& uri) {
    WebKitWebResource* main = webkit_web_view_get_main_resource(view_.get());
    WebKitURIResponse* response = main ? webkit_web_resource_get_response(main) : nullptr;
    // With no main resource or no response, the status stays 0 and nothing is reported. A 404 is
    // reported as a main-frame error.
    guint status = response ? webkit_uri_response_get_status_code(response) : 0;
    if (status >= 400 && events_.onReceivedHttpError)
      events_.onReceivedHttpError(controller_, {uri, true}, {static_cast<int>(status)});
  }

  void watchSubresource(WebKitWebResource* resource) {
    gulong id = g_signal_connect(resource, "finished", G_CALLBACK(+[](WebKitWebResource* resource, WebKitView* self) {
                                   self->onSubresourceFinished(resource);
                                 }),
                                 this);
    // Each entry lives while its resource does: the weak ref erases it on finalisation, so the
    // destructor only disconnects resources that still exist.
    resourceHandlers_[resource] = id;
    g_object_weak_ref(G_OBJECT(resource), &WebKitView::onResourceGone, this);
  }

  static void onResourceGone(gpointer data, GObject* gone) {
    // The object is being finalised, so its pointer serves only as a map key and is never
    // dereferenced.
    static_cast<WebKitView*>(data)->resourceHandlers_.erase(reinterpret_cast<WebKitWebResource*>(gone));
  }

  void onSubresourceFinished(WebKitWebResource* resource) {
    WebKitURIResponse* response = webkit_web_resource_get_response(resource);
    guint status = response ? webkit_uri_response_get_status_code(response) : 0;
    // Subresource errors carry false where main-frame ones carry true.
    if (status >= 400 && events_.onReceivedHttpError)
      events_.onReceivedHttpError(controller_, {optionalText(webkit_web_resource_get_uri(resource)), false},
                                  {static_cast<int>(status)});
  }

  GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction* action) {
    // Without an onCreateWindow handler, returning null refuses the window.
    if (!events_.onCreateWindow) return nullptr;
    // Windows meant for other schemes go to the URL launcher, and no view is made for them.
    if (handOverExternalWindow(action, plugin_.urlLauncher())) return nullptr;
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    std::optional<std::string> url = request ? optionalText(webkit_uri_request_get_uri(request)) : std::nullopt;
    // An empty URL is reported the same way as no URL.
    if (url && url->empty()) url.reset();
    // The page's window object exists only if the view for it is returned
    // now, so a related view is offered for the duration of the handler's
    // synchronous part: the sign-in popup adopts it there.
    g_autoptr(WebKitWebView) related = WEBKIT_WEB_VIEW(g_object_ref_sink(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", view, "settings", plugin_.settings(), nullptr)));
    // While offered, the plug-in holds a second reference under a fresh window id.
    int windowId = plugin_.offerPendingWindow(related);
    // Only the synchronous part of the handler runs before the check below; the rest runs later,
    // after the window is settled.
    detach(events_.onCreateWindow(controller_, {url, windowId}));
    // Still pending: nobody adopted the view, and both its references end here.
    if (plugin_.takePendingWindow(windowId)) return nullptr;
    // The engine takes its own reference to the view it is given; this
    // handler's reference stays with the view.
    return GTK_WIDGET(g_steal_pointer(&related));
  }

  WebKitWebViewPlugin& plugin_;
  GObjectPtr<WebKitWebView> view_;
  WebKitController controller_;
  WebViewEvents events_;
  Gtk::Widget* widget_ = nullptr;
  std::vector<gulong> handlers_;
  std::unique_ptr<WebKitConsoleHook> consoleHook_;
  std::map<WebKitWebResource*, gulong> resourceHandlers_;
};

// Joins the parts with the platform separator; for example, "/data" and "tolva" give
// "/data/tolva". It also builds the cookie file's path.
std::string folderUnder(const char* base, const char* name) {
  gchar* path = g_build_filename(base, name, nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

}  // namespace

std::string defaultWebDataDirectory() { return folderUnder(g_get_user_data_dir(), "tolva"); }
std::string defaultWebCacheDirectory() { return folderUnder(g_get_user_cache_dir(), "tolva"); }

WebKitWebViewPlugin::WebKitWebViewPlugin(const std::string& dataDirectory, const std::string& cacheDirectory,
                                         std::shared_ptr<UrlLauncher> urlLauncher)
    : urlLauncher_(std::move(urlLauncher)) {
  // The session stores its data and cache in these folders on disk, so both persist between runs.
  session_ = adoptGObject(webkit_network_session_new(dataDirectory.c_str(), cacheDirectory.c_str()));
  WebKitCookieManager* cookies = webkit_network_session_get_cookie_manager(session_.get());
  // Every cookie is accepted, including third-party ones.
  webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS);
  std::string cookieFile = folderUnder(dataDirectory.c_str(), "cookies.sqlite");
  // Cookies are kept in an SQLite file in the data folder, so sign-ins survive restarts.
  webkit_cookie_manager_set_persistent_storage(cookies, cookieFile.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  // One web application, not a general browser: the smaller in-memory
  // cache of the document-browser model is enough (the disk cache stays).
  webkit_web_context_set_cache_model(webkit_web_context_get_default(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);

  // One connection on the session covers the downloads of every view; the destructor disconnects
  // it.
  downloadSignal_ = g_signal_connect(session_.get(), "download-started", G_CALLBACK(+[](WebKitNetworkSession*,
                                      WebKitDownload* download, WebKitWebViewPlugin* self) {
                                        self->onDownloadStarted(download);
                                      }),
                                      this);

  // One settings object, built from the persistent settings at construction, is shared by every
  // view and by the related views made in onCreate.
  const WebViewSettings& s = persistentWebViewSettings();
  settings_ = adoptGObject(webkit_settings_new());
  g_object_set(settings_.get(),
               "enable-javascript", s.javaScriptEnabled,
               "javascript-can-open-windows-automatically", s.javaScriptCanOpenWindowsAutomatically,
               "enable-page-cache", s.cacheEnabled,
               "enable-html5-local-storage", s.domStorageEnabled,
               "enable-html5-database", s.databaseEnabled,
               "media-playback-requires-user-gesture", s.mediaPlaybackRequiresUserGesture,
               "enable-back-forward-navigation-gestures", s.allowsBackForwardNavigationGestures,
               "enable-fullscreen", s.isElementFullscreenEnabled,
               "enable-developer-extras", s.isInspectable,
               nullptr);
}

WebKitWebViewPlugin::~WebKitWebViewPlugin() {
  g_signal_handler_disconnect(session_.get(), downloadSignal_);
  // GObject must not clear the weak pointer in a plug-in that no longer exists, so the weak
  // pointer is removed here.
  if (processAnchor_) g_object_remove_weak_pointer(G_OBJECT(processAnchor_), reinterpret_cast<gpointer*>(&processAnchor_));
}

// Registering the same view again replaces its owner.
void WebKitWebViewPlugin::registerView(WebKitWebView* view, PlatformWebView* owner) { views_[view] = owner; }

void WebKitWebViewPlugin::unregisterView(WebKitWebView* view) { views_.erase(view); }

void WebKitWebViewPlugin::onDownloadStarted(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  // Downloads with no view, or from a view that is not registered, are left alone here.
  auto it = view ? views_.find(view) : views_.end();
  if (it == views_.end()) return;
  auto* owner = static_cast<WebKitView*>(it->second);
  // A view without a downloads handler (the sign-in popup) leaves its
  // downloads to the engine's own handling.
  if (!owner->events().onDownloadDestination) return;
  // Download ids start at 1 and count up for the plug-in's lifetime.
  watchDownload(download, owner->events(), nextDownloadId_++);
}

// Window ids start at 1 and are never reused. The stored reference keeps the view alive until it
// is taken or dropped.
int WebKitWebViewPlugin::offerPendingWindow(WebKitWebView* related) {
  int id = nextWindowId_++;
  pendingWindows_[id] = retainGObject(related);
  return id;
}

GObjectPtr<WebKitWebView> WebKitWebViewPlugin::takePendingWindow(int windowId) {
  auto it = pendingWindows_.find(windowId);
  // An unknown or already taken id gives null, so a second take of the same id finds nothing.
  if (it == pendingWindows_.end()) return nullptr;
  GObjectPtr<WebKitWebView> view = std::move(it->second);
  pendingWindows_.erase(it);
  return view;
}

std::unique_ptr<PlatformWebView> WebKitWebViewPlugin::createWebView(WebViewCreateParams params) {
  GObjectPtr<WebKitWebView> view;
  bool adopted = false;
  // An adopted view is already related to its opener, and WebKit loads the page's request itself;
  // that is why initialUrl is skipped below.
  if (params.windowId) {
    view = takePendingWindow(*params.windowId);
    adopted = view != nullptr;
  }
  if (!view) {
    // Each new view gets its own content manager, which the script bridge needs. The g_autoptr
    // drops this function's reference at the end of the block.
    g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
    // Every tab shows the same site, so the tabs share one web process:
    // each new view is related to a living one. Only the first view (or the
    // first after all others closed) starts a process of its own.
    gpointer created = nullptr;
    // A related view takes its web process and network session from the anchor, which is why the
    // session is passed only when there is no anchor.
    if (processAnchor_) {
      created = g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", processAnchor_, "settings", settings_.get(),
                             "user-content-manager", content, nullptr);
    } else {
      created = g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session_.get(), "settings", settings_.get(),
                             "user-content-manager", content, nullptr);
      processAnchor_ = WEBKIT_WEB_VIEW(created);
      // The weak pointer is cleared when the anchor is finalised, so the next new view starts its
      // own process and becomes the anchor.
      g_object_add_weak_pointer(G_OBJECT(created), reinterpret_cast<gpointer*>(&processAnchor_));
    }
    // Sinking the floating reference makes it ours, like an adopted view's.
    view = adoptGObject(WEBKIT_WEB_VIEW(g_object_ref_sink(created)));
  }
  // The persistent zoom applies to new and adopted views alike.
  webkit_web_view_set_zoom_level(view.get(), persistentWebViewSettings().pageZoom);

  // Copied because params.events is moved into the view on the next line.
  auto onCreated = params.events.onCreated;
  auto platformView =
      std::make_unique<WebKitView>(*this, view.get(), std::move(params.events), std::move(params.trustedBase));
  // onCreated runs before the initial load starts.
  if (onCreated) onCreated(platformView->controller());
  if (!adopted && params.initialUrl) webkit_web_view_load_uri(view.get(), params.initialUrl->c_str());
  return platformView;
}

}  // namespace tolva
