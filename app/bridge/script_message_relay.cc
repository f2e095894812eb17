#include "bridge/script_message_relay.h"

#include <glib.h>

#include <string_view>

#include "bridge/json_codec.h"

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

void ScriptMessageRelay::addHandler(std::string name, ScriptHandler handler) {
  for (auto& entry : handlers_) {
    if (entry.first == name) {
      entry.second = std::move(handler);
      return;
    }
  }
  handlers_.emplace_back(std::move(name), std::move(handler));
}

bool ScriptMessageRelay::hasHandler(const std::string& name) const {
  for (const auto& entry : handlers_)
    if (entry.first == name) return true;
  return false;
}

std::string ScriptMessageRelay::refusal(const std::string& message, const std::string& error) {
  const Value id = message.size() > kMaxBridgeMessageBytes ? leadingCallId(message) : callId(parseJson(message));
  return reply(id, failure(error));
}

Task<std::string> ScriptMessageRelay::handleMessage(std::string message) {
  if (message.size() > kMaxBridgeMessageBytes) co_return tooLarge(message);
  std::optional<Value> call = parseJson(message);
  Value id = callId(call);
  if (!call || !call->isMap() || !(*call)["name"].isString())
    co_return reply(id, failure("bridge call is not {id, name, args}"));
  std::string name = (*call)["name"].asString();
  ValueList arguments;
  if ((*call)["args"].isList()) arguments = (*call)["args"].asList();

  ScriptHandler handler;
  for (const auto& entry : handlers_)
    if (entry.first == name) handler = entry.second;
  if (!handler) co_return reply(id, failure("unknown handler: " + name));

  std::string error;
  try {
    Value envelope = co_await handler(std::move(arguments));
    co_return reply(id, envelope);
  } catch (const std::exception& thrown) {
    error = thrown.what();
  } catch (...) {
    error = "unknown error";
  }
  co_return reply(id, failure(name + " failed: " + error));
}

}  // namespace tolva
