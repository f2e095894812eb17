#include "bridge/script_message_relay.h"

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
  return reply(callId(parseJson(message)), failure(error));
}

Task<std::string> ScriptMessageRelay::handleMessage(std::string message) {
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
