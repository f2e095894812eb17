/*
 * Keeps one user script per source in the view's user content manager, each built for the origin
 * the server base has at the time. The constructor hooks load-changed and injects at once. Every
 * load start compares the base's current origin with the one injected for, and rebuilds only when
 * they differ. removeScripts takes out and releases every script held, so neither refresh nor the
 * destructor leaves old scripts registered.
 */
#include "plugins/trusted_origin_scripts.h"

#include "core/web_origin.h"

namespace tolva {

TrustedOriginScripts::TrustedOriginScripts(WebKitWebView* view, TrustedBase trustedBase,
                                           std::vector<TrustedOriginScript> scripts)
    : view_(view),
      manager_(retainGObject(webkit_web_view_get_user_content_manager(view))),
      trustedBase_(std::move(trustedBase)),
      sources_(std::move(scripts)) {
  loadSignal_ = g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  refresh();
}

TrustedOriginScripts::~TrustedOriginScripts() {
  g_signal_handler_disconnect(view_, loadSignal_);
  removeScripts();
}

void TrustedOriginScripts::removeScripts() {
  for (WebKitUserScript* script : injected_) {
    webkit_user_content_manager_remove_script(manager_.get(), script);
    webkit_user_script_unref(script);
  }
  injected_.clear();
}

void TrustedOriginScripts::refresh() {
  removeScripts();
  // When both this and the previous origin are empty, onLoadChanged sees them as equal and never
  // refreshes until the base gains an http(s) origin.
  injectedOrigin_ = pageOrigin(trustedBase_());
  // A server base that is not an http(s) URL has no origin a page could
  // match: no page gets the scripts.
  if (!injectedOrigin_) return;
  for (const TrustedOriginScript& script : sources_) {
    const std::string source = script.source(*injectedOrigin_);
    constexpr auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    constexpr auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
    injected_.push_back(script.world
                            ? webkit_user_script_new_for_world(source.c_str(), frames, time, script.world, nullptr,
                                                               nullptr)
                            : webkit_user_script_new(source.c_str(), frames, time, nullptr, nullptr));
  }
  for (WebKitUserScript* script : injected_) webkit_user_content_manager_add_script(manager_.get(), script);
}

bool TrustedOriginScripts::showsTrustedPage() const {
  const char* uri = webkit_web_view_get_uri(view_);
  // A view that has loaded nothing has no URI and counts as untrusted.
  return uri && isSameWebOrigin(uri, trustedBase_());
}

void TrustedOriginScripts::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<TrustedOriginScripts*>(data);
  // Reacting at load start, and only on an origin change, puts the rebuilt scripts in place before
  // the new document begins, without redoing them on every navigation.
  if (event == WEBKIT_LOAD_STARTED && pageOrigin(self->trustedBase_()) != self->injectedOrigin_) self->refresh();
}

}  // namespace tolva
