#pragma once
// Downloads of the tab views: the core picks the file's place
// (WebViewEvents::onDownloadDestination), the engine writes it, and its
// progress, end or failure go back to the core. A download the user
// started with "Save Link As…" asks where to save it in a native file
// chooser that opens in the download folder with the unique name.

#include <webkit/webkit.h>

#include "webview/web_view.h"

namespace tolva {

// Follows `download` for as long as it lives; the events are copied, so the
// download may outlive the view that started it.
void watchDownload(WebKitDownload* download, const WebViewEvents& events, int id);

// Adds "Save Link As…" after the engine's "Download Linked File" on a
// link's context menu.
void offerSaveLinkAs(WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult* hit);

}  // namespace tolva
