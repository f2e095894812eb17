#pragma once
// The transport under the native channels. The library and the runner
// each hold one endpoint; a message sent on one endpoint reaches the
// handler that the other endpoint registered for that channel name.
// An empty reply means "not implemented": no handler for the channel, or
// a handler that does not know the method.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolva {

using Bytes = std::vector<uint8_t>;
using BinaryReply = std::function<void(Bytes reply)>;
using BinaryHandler = std::function<void(const Bytes& message, BinaryReply reply)>;

class BinaryMessenger {
 public:
  virtual ~BinaryMessenger() = default;
  // `onReply` may be empty when the sender does not wait for an answer.
  virtual void send(const std::string& channel, Bytes message, BinaryReply onReply) = 0;
  // An empty handler removes the channel's handler.
  virtual void setHandler(const std::string& channel, BinaryHandler handler) = 0;
};

}  // namespace tolva
