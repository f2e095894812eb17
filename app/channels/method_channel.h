#pragma once
// Named method channels over a BinaryMessenger, used on both sides of the
// library/runner boundary.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "channels/binary_messenger.h"
#include "core/task.h"
#include "core/value.h"

namespace tolva {

struct MethodCall {
  std::string method;
  Value arguments;
};

// The one answer a handler gives to a call.
class MethodReply {
 public:
  static MethodReply success(Value value = Value()) { return MethodReply(Kind::success, std::move(value)); }
  static MethodReply error(std::string code, std::string message, Value details = Value());
  static MethodReply notImplemented() { return MethodReply(Kind::notImplemented, Value()); }

  Bytes encode() const;

  enum class Kind { success, error, notImplemented };
  Kind kind() const { return kind_; }
  const Value& value() const { return value_; }

 private:
  MethodReply(Kind kind, Value value) : kind_(kind), value_(std::move(value)) {}
  Kind kind_;
  Value value_;  // the success value, or [code, message, details]
};

// The caller's view of an error reply.
struct PlatformException : std::runtime_error {
  PlatformException(std::string code, std::string message, Value details);
  std::string code;
  std::string message;
  Value details;
};

// The caller's view of the not-implemented reply: no handler for the
// channel or the method. Library-side clients drop it silently.
struct MissingPluginException : std::runtime_error {
  explicit MissingPluginException(const std::string& what) : std::runtime_error(what) {}
};

class MethodChannel {
 public:
  using Handler = std::function<MethodReply(const MethodCall&)>;

  MethodChannel(BinaryMessenger& messenger, std::string name);
  const std::string& name() const { return name_; }

  // Completes with the success value; throws PlatformException or
  // MissingPluginException.
  Task<Value> invoke(const std::string& method, Value arguments = Value());
  // Sends without waiting for any reply.
  void notify(const std::string& method, Value arguments = Value());
  // Installs (or, with an empty handler, removes) this side's handler.
  void setMethodCallHandler(Handler handler);

 private:
  BinaryMessenger& messenger_;
  std::string name_;
};

Bytes encodeMethodCall(const MethodCall& call);
std::optional<MethodCall> decodeMethodCall(const Bytes& bytes);

}  // namespace tolva
