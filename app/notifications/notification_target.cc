#include "notifications/notification_target.h"

#include <glib.h>

#include "core/web_origin.h"
#include "core/debug_log.h"
#include "webview/web_view.h"

namespace tolva {

namespace {

// Target bytes are kept as the page wrote them; GLib only splits and joins.
constexpr GUriFlags kTargetFlags = GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED);

}  // namespace

std::optional<std::string> notificationTargetUrl(const std::string& baseUrl,
                                                 const std::optional<std::string>& target) {
  if (!target || target->empty()) return std::nullopt;
  if (g_uri_peek_scheme(target->c_str())) {
    if (!isWebUrl(*target) || !g_uri_is_valid(target->c_str(), kTargetFlags, nullptr)) return std::nullopt;
    return *target;
  }
  char* resolved = g_uri_resolve_relative(baseUrl.c_str(), target->c_str(), kTargetFlags, nullptr);
  if (!resolved) return std::nullopt;
  std::string url = resolved;
  g_free(resolved);
  // A base that is not a web URL gives nothing a tab should load either, and
  // a network-path reference ("//evil.example/x") would leave the server.
  if (!isWebUrl(url) || !isSameWebOrigin(url, baseUrl)) return std::nullopt;
  return url;
}

void openNotificationTarget(WebViewController* activeController, const std::string& baseUrl,
                            const std::optional<std::string>& target) {
  if (!target || target->empty() || !activeController) return;
  if (auto url = notificationTargetUrl(baseUrl, target)) {
    detach(activeController->loadUrl(*url));
    return;
  }
  // The target is the page's text and may carry anything; the scheme alone
  // says enough about why it was not opened.
  const char* scheme = g_uri_peek_scheme(target->c_str());
  debugPrint(std::string("[notifications] click target ignored: ") +
             (scheme ? std::string("scheme \"") + scheme + "\" is not http or https"
                     : "it does not resolve to an http(s) URL under the server base"));
}

}  // namespace tolva
