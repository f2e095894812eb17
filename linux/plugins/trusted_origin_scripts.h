#pragma once
// User scripts that exist only in top-frame documents of the server base's
// origin: the page bridge and the console hook are offered to the hosted
// application's own pages, never to other sites shown in a tab or to
// frames inside a page.
//
// The scripts are built for the origin of the server base as it is when
// they are injected, and are injected again, before the new document
// starts, when a navigation finds that the server base has changed. Each
// script also checks `location.origin` itself, because the engine injects
// user scripts into every top-frame document, whatever its origin.

#include <webkit/webkit.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gobject_ptr.h"
#include "webview/web_view.h"

namespace tolva {

struct TrustedOriginScript {
  // The script's source for a page origin as `location.origin` spells it.
  std::function<std::string(const std::string& pageOrigin)> source;
  // The isolated script world to run in, or null for the page's own world.
  const char* world = nullptr;
};

class TrustedOriginScripts {
 public:
  TrustedOriginScripts(WebKitWebView* view, TrustedBase trustedBase, std::vector<TrustedOriginScript> scripts);
  ~TrustedOriginScripts();
  TrustedOriginScripts(const TrustedOriginScripts&) = delete;
  TrustedOriginScripts& operator=(const TrustedOriginScripts&) = delete;

  // Injects the scripts for the server base as it is now.
  void refresh();

  // True when the document the view shows now is of the server base's
  // origin. Native handlers ask this again for every message: a message
  // may arrive after the view has moved on to another site.
  bool showsTrustedPage() const;

 private:
  static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  void removeScripts();

  WebKitWebView* view_;
  GObjectPtr<WebKitUserContentManager> manager_;
  TrustedBase trustedBase_;
  std::vector<TrustedOriginScript> sources_;
  std::vector<WebKitUserScript*> injected_;
  std::optional<std::string> injectedOrigin_;
  gulong loadSignal_ = 0;
};

}  // namespace tolva
