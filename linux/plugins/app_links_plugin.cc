#include "plugins/app_links_plugin.h"

#include <giomm/file.h>
#include <glibmm/main.h>

namespace tolva {

// Ends the registration it was made for, and no later one.
class GApplicationAppLinks::Subscription : public AppLinksSubscription {
 public:
  Subscription(GApplicationAppLinks& owner, std::weak_ptr<int> generation, int mine)
      : owner_(owner), generation_(std::move(generation)), mine_(mine) {}
  ~Subscription() override {
    auto generation = generation_.lock();
    if (!generation || *generation != mine_) return;
    owner_.onLink_ = nullptr;
    owner_.onError_ = nullptr;
  }

 private:
  GApplicationAppLinks& owner_;
  std::weak_ptr<int> generation_;
  int mine_;
};

GApplicationAppLinks::GApplicationAppLinks(Gtk::Application& application) {
  openConnection_ = application.signal_open().connect(
      [this](const Gio::Application::type_vec_files& files, const Glib::ustring&) {
        std::vector<std::string> uris;
        for (const auto& file : files) uris.push_back(file->get_uri());
        receiveOpen(uris);
      });
  activateConnection_ = application.signal_activate().connect([this] { receiveActivate(); });
}

GApplicationAppLinks::~GApplicationAppLinks() {
  openConnection_.disconnect();
  activateConnection_.disconnect();
  // Subscriptions that outlive the plug-in must not reach back into it.
  listenerGeneration_.reset();
}

std::unique_ptr<AppLinksSubscription> GApplicationAppLinks::listen(LinkHandler onLink, ErrorHandler onError) {
  onLink_ = std::move(onLink);
  onError_ = std::move(onError);
  const int mine = ++*listenerGeneration_;
  auto subscription = std::make_unique<Subscription>(*this, listenerGeneration_, mine);
  while (!pending_.empty() && onLink_) {
    auto uri = std::move(pending_.front());
    pending_.pop_front();
    onLink_(uri);
  }
  return subscription;
}

Task<std::optional<std::string>> GApplicationAppLinks::getInitialLink() {
  if (launchSettled_) co_return launchLink_;
  Completer<std::optional<std::string>> waiter;
  launchWaiters_.push_back(waiter);
  // The launch's "open" or "activate" is being emitted right now (the page
  // is built inside it), so it settles the answer before the loop is idle.
  // A plug-in connected too late for that emission answers "none" then,
  // rather than leaving the page waiting for ever.
  Glib::signal_idle().connect_once([this, generation = std::weak_ptr<int>(listenerGeneration_)] {
    if (generation.lock() && !launchSettled_) settleLaunch(std::nullopt);
  });
  co_return co_await waiter.wait();
}

void GApplicationAppLinks::receiveOpen(const std::vector<std::string>& uris) {
  if (launchSettled_) {
    for (const auto& uri : uris) deliver(uri);
    return;
  }
  // The page handles the stream's kept links as it subscribes and the launch
  // link only after that, and with no web view yet only the link it handles
  // last is loaded. So of several links on the command line the last one is
  // the launch link, and the earlier ones wait in the stream: they are still
  // handled and logged in their order, and the newest wins.
  for (std::size_t index = 0; index + 1 < uris.size(); ++index) deliver(uris[index]);
  settleLaunch(uris.empty() ? std::nullopt : std::optional(uris.back()));
}

void GApplicationAppLinks::receiveActivate() {
  if (!launchSettled_) settleLaunch(std::nullopt);
}

void GApplicationAppLinks::settleLaunch(std::optional<std::string> link) {
  launchSettled_ = true;
  launchLink_ = std::move(link);
  auto waiters = std::move(launchWaiters_);
  for (auto& waiter : waiters) waiter.complete(launchLink_);
}

void GApplicationAppLinks::deliver(const std::string& uri) {
  if (onLink_) onLink_(uri);
  else pending_.push_back(uri);
}

}  // namespace tolva
