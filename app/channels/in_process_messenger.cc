/*
 * Builds two endpoints that point at each other, each with its own table of channel handlers. A
 * send on one endpoint runs the peer's handler for that channel right away, on the caller's
 * thread.
 */
#include "channels/in_process_messenger.h"

namespace tolva {

class InProcessMessengerPair::Endpoint : public BinaryMessenger {
 public:
  void connect(Endpoint* peer) { peer_ = peer; }

  void send(const std::string& channel, Bytes message, BinaryReply onReply) override {
    // An empty onReply becomes a no-op, so a handler can always call reply. With no handler, the
    // caller gets empty bytes, the not-implemented reply.
    BinaryReply reply = onReply ? std::move(onReply) : [](Bytes) {};
    auto it = peer_->handlers_.find(channel);
    if (it == peer_->handlers_.end() || !it->second) {
      reply({});
      return;
    }
    // Copy the handler so that it may replace itself while running.
    BinaryHandler handler = it->second;
    handler(message, std::move(reply));
  }

  void setHandler(const std::string& channel, BinaryHandler handler) override {
    if (handler) handlers_[channel] = std::move(handler);
    else handlers_.erase(channel);
  }

 private:
  Endpoint* peer_ = nullptr;
  std::map<std::string, BinaryHandler> handlers_;
};

InProcessMessengerPair::InProcessMessengerPair()
    : runner_(std::make_unique<Endpoint>()), library_(std::make_unique<Endpoint>()) {
  // The pair owns both endpoints, so each peer_ pointer lives exactly as long as its target.
  runner_->connect(library_.get());
  library_->connect(runner_.get());
}

InProcessMessengerPair::~InProcessMessengerPair() = default;
BinaryMessenger& InProcessMessengerPair::runnerSide() { return *runner_; }
BinaryMessenger& InProcessMessengerPair::librarySide() { return *library_; }

}  // namespace tolva
