#include "notifications/notification_request.h"

#include <glib.h>

#include <functional>

namespace tolva {

bool isBlankText(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    // Not UTF-8, so not a text we could show anyway; judge the bytes.
    return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos;
  }
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); p < end; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    // U+FEFF is not white space to Unicode but pages trim it like one.
    if (!g_unichar_isspace(c) && c != 0xFEFF && c != 0x85) return false;
  }
  return true;
}

std::string NotificationRequest::toString() const {
  return "NotificationRequest(title: " + title + ", body: " + body + ", target: " + (target ? *target : "null") + ")";
}

std::optional<NotificationRequest> NotificationRequest::tryParse(const ValueMap& args) {
  const Value& title = args.get("title");
  if (!title.isString() || isBlankText(title.asString())) return std::nullopt;
  const Value& body = args.get("body");
  const Value& target = args.get("target");
  NotificationRequest request{title.asString(), body.isString() ? body.asString() : std::string(), std::nullopt};
  if (target.isString() && !target.asString().empty()) request.target = target.asString();
  return request;
}

}  // namespace tolva

std::size_t std::hash<tolva::NotificationRequest>::operator()(const tolva::NotificationRequest& request) const noexcept {
  std::hash<std::string> text;
  std::size_t seed = text(request.title);
  auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
  combine(text(request.body));
  combine(request.target ? text(*request.target) : 0x5bd1e995);
  return seed;
}
