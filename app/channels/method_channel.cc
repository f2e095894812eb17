/*
 * Encodes method calls and replies, and runs both ends of a call. invoke sends [method, arguments]
 * under the channel's name and waits for the bytes that come back. setMethodCallHandler registers
 * a messenger handler that decodes each call, runs the user handler and encodes its MethodReply.
 * On the calling side, success, error and not-implemented replies become a returned value, a
 * PlatformException and a MissingPluginException.
 */
#include "channels/method_channel.h"

#include "channels/channel_codec.h"

namespace tolva {

MethodReply MethodReply::error(std::string code, std::string message, Value details) {
  return MethodReply(Kind::error, Value(ValueList{Value(std::move(code)), Value(std::move(message)), std::move(details)}));
}

Bytes MethodReply::encode() const {
  switch (kind_) {
    case Kind::success: return encodeValue(Value(ValueList{Value(0), value_}));
    case Kind::error: {
      ValueList fields{Value(1)};
      // The stored [code, message, details] list is placed after the leading 1, which gives the
      // four-item wire form [1, code, message, details].
      for (const auto& item : value_.asList()) fields.push_back(item);
      return encodeValue(Value(std::move(fields)));
    }
    case Kind::notImplemented: return {};
  }
  return {};
}

PlatformException::PlatformException(std::string code_, std::string message_, Value details_)
    : std::runtime_error(code_ + ": " + message_), code(std::move(code_)), message(std::move(message_)),
      details(std::move(details_)) {}

Bytes encodeMethodCall(const MethodCall& call) {
  return encodeValue(Value(ValueList{Value(call.method), call.arguments}));
}

std::optional<MethodCall> decodeMethodCall(const Bytes& bytes) {
  try {
    Value decoded = decodeValue(bytes);
    // Only a two-item list whose first item is a string counts as a call. Any other shape, or a
    // decode failure, gives none.
    if (!decoded.isList() || decoded.asList().size() != 2 || !decoded.asList()[0].isString()) return std::nullopt;
    return MethodCall{decoded.asList()[0].asString(), decoded.asList()[1]};
  } catch (const ChannelDecodeError&) {
    return std::nullopt;
  }
}

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {}

Task<Value> MethodChannel::invoke(const std::string& method, Value arguments) {
  Completer<Bytes> reply;
  messenger_.send(name_, encodeMethodCall({method, std::move(arguments)}),
                  [reply](Bytes bytes) { reply.complete(std::move(bytes)); });
  Bytes bytes = co_await reply.wait();
  // Empty bytes are the not-implemented reply, both when no handler is registered and when the
  // handler answered notImplemented().
  if (bytes.empty()) throw MissingPluginException("no handler for " + method + " on channel " + name_);
  Value decoded = decodeValue(bytes);
  const ValueList& fields = decoded.asList();
  if (fields.at(0).asInt() == 0) co_return fields.at(1);
  // A code or message that is not a string becomes empty rather than failing the conversion.
  throw PlatformException(fields.at(1).isString() ? fields.at(1).asString() : "",
                          fields.at(2).isString() ? fields.at(2).asString() : "", fields.at(3));
}

void MethodChannel::notify(const std::string& method, Value arguments) {
  messenger_.send(name_, encodeMethodCall({method, std::move(arguments)}), {});
}

void MethodChannel::setMethodCallHandler(Handler handler) {
  if (!handler) {
    messenger_.setHandler(name_, {});
    return;
  }
  messenger_.setHandler(name_, [handler = std::move(handler)](const Bytes& message, BinaryReply reply) {
    auto call = decodeMethodCall(message);
    if (!call) {
      // A call that cannot be decoded gets a bad_call error instead of the empty reply, so the
      // caller sees a PlatformException.
      reply(MethodReply::error("bad_call", "could not decode the method call").encode());
      return;
    }
    reply(handler(*call).encode());
  });
}

}  // namespace tolva
