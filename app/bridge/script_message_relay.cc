#include "bridge/script_message_relay.h"

#include <glib.h>

#include <string_view>

#include "core/json.h"
#include "core/web_origin.h"

namespace tolva {

namespace {

std::string reply(const Value& id, const Value& envelope) {
  return encodeJson(Value(ValueMap{{"id", id}, {"envelope", envelope}}));
}

Value failure(const std::string& error) { return Value(ValueMap{{"ok", false}, {"error", error}}); }

// Only plain numbers identify calls; anything else is answered with null so
// the reply text stays small and predictable.
Value callId(const std::optional<Value>& call) {
  if (!call || !call->isMap()) return Value();
  const Value& id = (*call)["id"];
  return id.isInt() || id.isDouble() ? id : Value();
}

// The id of a call too large to parse, read from the start of its text,
// where the page script's JSON.stringify puts it: {"id":<digits>,...
// Null when the text does not start that way.
Value leadingCallId(const std::string& message) {
  constexpr std::string_view kStart = "{\"id\":";
  if (!message.starts_with(kStart)) return Value();
  std::size_t end = kStart.size();
  int64_t id = 0;
  // Ids count up from 1 in one page; fifteen digits stay exact.
  while (end < message.size() && end < kStart.size() + 15 && g_ascii_isdigit(message[end]))
    id = id * 10 + (message[end++] - '0');
  if (end == kStart.size() || end >= message.size() || message[end] != ',') return Value();
  return Value(id);
}

std::string tooLarge(const std::string& message) {
  return reply(leadingCallId(message),
               failure("bridge call too large: " + std::to_string(message.size()) + " bytes (the limit is " +
                       std::to_string(kMaxBridgeMessageBytes) + ")"));
}

}  // namespace

ScriptMessageRelay::ScriptMessageRelay(TrustedBase trustedBase, ScriptHandler handler)
    : trustedBase_(std::move(trustedBase)), handler_(std::move(handler)) {}

Task<std::string> ScriptMessageRelay::handleMessage(std::string message, std::optional<std::string> pageUrl) {
  if (message.size() > kMaxBridgeMessageBytes) co_return tooLarge(message);
  std::optional<Value> call = parseJson(message);
  Value id = callId(call);
  bool wellFormed = call && call->isMap() && (*call)["name"].isString();
  std::string name = wellFormed ? (*call)["name"].asString() : "";

  // The server base of the moment decides, so a page still showing an old
  // origin after the user moved the base is refused.
  bool trusted = pageUrl && trustedBase_ && isSameWebOrigin(*pageUrl, trustedBase_());
  if (!trusted) {
    std::string refused = "the page bridge only answers pages of the server's own origin";
    co_return reply(id, failure(wellFormed ? name + " refused: " + refused : refused));
  }
  if (!wellFormed) co_return reply(id, failure("bridge call is not {id, name, args}"));
  ValueList arguments;
  if ((*call)["args"].isList()) arguments = (*call)["args"].asList();
  co_return reply(id, co_await handler_(std::move(name), std::move(arguments)));
}

}  // namespace tolva
