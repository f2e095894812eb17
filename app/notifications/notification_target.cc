#include "notifications/notification_target.h"

#include <glib.h>

#include "webview/web_view.h"

namespace tolva {

namespace {

bool isAbsoluteUrl(const std::string& text) {
  // The scheme is interned by GLib and must not be freed.
  if (!g_uri_peek_scheme(text.c_str())) return false;
  return g_uri_is_valid(text.c_str(), G_URI_FLAGS_PARSE_RELAXED, nullptr);
}

}  // namespace

std::optional<std::string> notificationTargetUrl(const std::string& baseUrl,
                                                 const std::optional<std::string>& target) {
  if (!target || target->empty()) return std::nullopt;
  if (isAbsoluteUrl(*target)) return *target;
  return baseUrl + *target;
}

void openNotificationTarget(WebViewController* activeController, const std::string& baseUrl,
                            const std::optional<std::string>& target) {
  if (!target || target->empty() || !activeController) return;
  if (auto url = notificationTargetUrl(baseUrl, target)) detach(activeController->loadUrl(*url));
}

}  // namespace tolva
