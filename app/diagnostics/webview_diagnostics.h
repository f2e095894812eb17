#pragma once
// WebViewDiagnostics: one tagged line per web view event, written to the
// debug output. Stateless; never changes what the web views do.
//
// Pages choose most of what these lines say, so every line is made safe to
// log: control characters are escaped (a console message cannot break the
// line and forge a line of another area), a line is cut at
// kMaxDiagnosticLineBytes, and URLs lose their query and fragment, where
// sign-in tokens and other secrets travel.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "webview/web_view.h"

namespace tolva {

// Long enough for a stack trace's first frames or a long page URL, short
// enough that a page logging megabytes in a loop cannot flood the system
// log with them.
inline constexpr std::size_t kMaxDiagnosticLineBytes = 4096;

// A URL as the diagnostic lines write it: without query and fragment,
// "null" when absent.
std::string loggableUrl(const std::optional<std::string>& url);

class WebViewDiagnostics {
 public:
  using Sink = std::function<void(const std::string& line)>;

  explicit WebViewDiagnostics(std::string tag, Sink sink = {});
  const std::string& tag() const { return tag_; }

  void onConsoleMessage(WebViewController&, const ConsoleMessage& message) const;
  void onReceivedHttpError(WebViewController&, const WebResourceRequest& request,
                           const WebResourceResponse& response) const;
  void onReceivedError(WebViewController&, const WebResourceRequest& request, const WebResourceError& error) const;
  void onLoadStart(WebViewController&, const std::optional<std::string>& url) const;
  void onLoadStop(WebViewController&, const std::optional<std::string>& url) const;
  void onTitleChanged(WebViewController&, const std::optional<std::string>& title) const;

  std::string formatConsole(const ConsoleMessage& message) const;
  std::string formatHttpError(const WebResourceRequest& request, const WebResourceResponse& response) const;
  std::string formatError(const WebResourceRequest& request, const WebResourceError& error) const;
  std::string formatLoadStart(const std::optional<std::string>& url) const;
  std::string formatLoadStop(const std::optional<std::string>& url) const;
  std::string formatTitleChanged(const std::optional<std::string>& title) const;

 private:
  // The tag, then `body` escaped and cut as described above.
  std::string line(std::string_view body) const;
  std::string tag_;
  Sink sink_;
};

}  // namespace tolva
