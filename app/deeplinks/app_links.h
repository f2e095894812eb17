#pragma once
// The platform's delivery of the application's own scheme links: the link
// that launched the application, and a stream of the links that arrive
// while it runs. Links are handed over as URL texts.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/task.h"

namespace tolva {

// A registration on the link stream; destroying it cancels it.
class AppLinksSubscription {
 public:
  virtual ~AppLinksSubscription() = default;
};

class AppLinksPlugin {
 public:
  using LinkHandler = std::function<void(const std::string& link)>;
  using ErrorHandler = std::function<void(const std::string& error)>;

  virtual ~AppLinksPlugin() = default;
  // Links arriving after the launch. Errors do not end the subscription.
  virtual std::unique_ptr<AppLinksSubscription> listen(LinkHandler onLink, ErrorHandler onError) = 0;
  // The launch link, or nothing when the application was started without one.
  virtual Task<std::optional<std::string>> getInitialLink() = 0;
};

}  // namespace tolva
