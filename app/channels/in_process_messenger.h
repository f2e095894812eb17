#pragma once
// Two connected messenger endpoints in one process: the runner keeps one,
// the library gets the other. Delivery is synchronous, which matches the
// runner's handlers answering every call at once.

#include <map>
#include <memory>

#include "channels/binary_messenger.h"

namespace tolva {

class InProcessMessengerPair {
 public:
  InProcessMessengerPair();
  ~InProcessMessengerPair();
  BinaryMessenger& runnerSide();
  BinaryMessenger& librarySide();

 private:
  class Endpoint;
  std::unique_ptr<Endpoint> runner_;
  std::unique_ptr<Endpoint> library_;
};

}  // namespace tolva
