#include "deeplinks/deep_link_router.h"

#include <exception>
#include <stdexcept>

#include "core/debug_log.h"
#include "deeplinks/deep_link_resolver.h"

namespace tolva {

namespace {

// A link as the "[deeplink]" lines write it: whole when it can be handled,
// by its size when it is too long to be.
std::string loggableLink(const std::string& link) {
  if (link.size() <= kMaxDeepLinkBytes) return link;
  return "(a link of " + std::to_string(link.size()) + " bytes)";
}

}  // namespace

DeepLinkRouter::DeepLinkRouter(std::shared_ptr<AppLinksPlugin> appLinks, DeepLinkRouterSeams seams)
    : appLinks_(std::move(appLinks)), seams_(std::move(seams)) {}

DeepLinkRouter::~DeepLinkRouter() {
  lifetime_.end();
  stop();
}

void DeepLinkRouter::stop() { linkSubscription_.reset(); }

void DeepLinkRouter::log(const std::string& line) const {
  if (seams_.log) seams_.log(line);
  else debugPrint(line);
}

Task<void> DeepLinkRouter::start() {
  if (!appLinks_) co_return;
  auto alive = lifetime_.guard();
  // Subscribing first means a link arriving while the launch link is being
  // asked for is still handled, from the stream.
  linkSubscription_ = appLinks_->listen(
      [this](const std::string& link) {
        log("[deeplink] stream event: " + loggableLink(link));
        try {
          onDeepLink(link);
        } catch (...) {
          // A bad server base ends this link only; the stream stays open.
          reportUnhandledError(std::current_exception());
        }
      },
      [this](const std::string& error) { log("[deeplink] stream error: " + error); });

  try {
    auto link = co_await appLinks_->getInitialLink();
    if (!alive) co_return;
    log("[deeplink] getInitialLink => " + (link ? loggableLink(*link) : std::string("null")));
    if (link) onDeepLink(*link);
  } catch (...) {
    if (alive) log("[deeplink] getInitialLink failed: " + describeError(std::current_exception()));
  }
}

void DeepLinkRouter::onDeepLink(const std::string& link) {
  if (link.size() > kMaxDeepLinkBytes) {
    log("[deeplink] refused " + loggableLink(link) + ": links are limited to " + std::to_string(kMaxDeepLinkBytes) +
        " bytes");
    return;
  }
  const std::string base = seams_.baseUrl();
  const auto resolved = resolveTolvaDeepLink(link, base);
  log("[deeplink] resolve(" + link + ", base=" + base + ") => " + (resolved ? *resolved : std::string("null")));
  if (!resolved) return;
  pendingDeepLink_ = resolved;
  applyPendingDeepLink();
}

void DeepLinkRouter::applyPendingDeepLink() {
  if (!pendingDeepLink_) return;
  WebViewController* controller = seams_.activeController();
  if (!controller) {
    // One retry per frame is enough: a newer link replaces the pending URL
    // and is picked up by the retry already scheduled.
    if (retryScheduled_) return;
    retryScheduled_ = true;
    seams_.runAfterNextFrame([this, alive = lifetime_.guard()] {
      if (!alive) return;
      retryScheduled_ = false;
      applyPendingDeepLink();
    });
    return;
  }
  const std::string url = std::move(*pendingDeepLink_);
  pendingDeepLink_.reset();
  detach(controller->loadUrl(url));
  seams_.showWindow();
}

}  // namespace tolva
