/*
 * One default-constructed settings record, created on first call and shared by every caller.
 */
#include "webview/web_view.h"

namespace tolva {

const WebViewSettings& persistentWebViewSettings() {
  static const WebViewSettings settings;
  return settings;
}

}  // namespace tolva
