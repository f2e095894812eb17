/*
 * Parses, prints and hashes the notification requests that pages send.
 */
#include "notifications/notification_request.h"

#include <functional>

#include "core/text.h"

namespace tolva {

std::string NotificationRequest::toString() const {
  // An absent target prints as the word null, so it reads the same as a target whose text is
  // "null".
  return "NotificationRequest(title: " + title + ", body: " + body + ", target: " + (target ? *target : "null") + ")";
}

std::optional<NotificationRequest> NotificationRequest::tryParse(const ValueMap& args) {
  const Value& title = args.get("title");
  if (!title.isString() || trimWhitespace(title.asString()).empty()) return std::nullopt;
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
  // Each step mixes in shifted copies of the running seed, so title, body and target contribute in
  // a fixed order and swapping two fields generally changes the hash.
  auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
  combine(text(request.body));
  // An absent target mixes in a fixed constant instead of a string hash.
  combine(request.target ? text(*request.target) : 0x5bd1e995);
  return seed;
}
