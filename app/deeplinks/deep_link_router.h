#pragma once
// DeepLinkRouter: the web shell page's handling of deep links. It listens
// to the app-link stream, asks for the launch link, resolves each link
// under the current server base and loads it in the active tab, bringing
// the window to the front. A link that arrives before any tab web view
// exists waits (only the newest one) and is retried after each drawn frame.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/lifetime.h"
#include "core/task.h"
#include "deeplinks/app_links.h"
#include "webview/web_view.h"

namespace tolva {

// The longest link the router handles. Links name a page path with its
// query and fragment, and common web servers refuse request lines beyond
// 8 KiB, so a longer link could not load a page anyway. Longer links
// are refused with a log line that gives their size, not their text.
inline constexpr std::size_t kMaxDeepLinkBytes = 8 * 1024;

struct DeepLinkRouterSeams {
  // The server base as stored at the moment of asking.
  std::function<std::string()> baseUrl;
  // The active tab's web view controller, or null before it exists.
  std::function<WebViewController*()> activeController;
  // Brings the window to the front, without waiting.
  std::function<void()> showWindow;
  // Runs the callback once, after the next frame has been drawn.
  std::function<void(std::function<void()>)> runAfterNextFrame;
  // Where the "[deeplink] ..." lines go; the debug print when empty.
  std::function<void(const std::string&)> log;
};

class DeepLinkRouter {
 public:
  // `appLinks` may be null: the platform then has no link delivery.
  DeepLinkRouter(std::shared_ptr<AppLinksPlugin> appLinks, DeepLinkRouterSeams seams);
  ~DeepLinkRouter();
  DeepLinkRouter(const DeepLinkRouter&) = delete;
  DeepLinkRouter& operator=(const DeepLinkRouter&) = delete;

  // Subscribes to the stream, then handles the launch link. Not awaited by
  // the page; failures are logged and never end the subscription.
  Task<void> start();
  // Cancels the subscription; later frames and queries do nothing.
  void stop();

  void onDeepLink(const std::string& link);
  void applyPendingDeepLink();
  const std::optional<std::string>& pendingDeepLink() const { return pendingDeepLink_; }

 private:
  void log(const std::string& line) const;

  std::shared_ptr<AppLinksPlugin> appLinks_;
  DeepLinkRouterSeams seams_;
  std::unique_ptr<AppLinksSubscription> linkSubscription_;
  std::optional<std::string> pendingDeepLink_;
  bool retryScheduled_ = false;
  // Ends when the router goes away, so a late frame callback or a late
  // launch-link answer finds out and does nothing.
  Lifetime lifetime_;
};

}  // namespace tolva
