#pragma once
// WebViewDiagnostics: one tagged line per web view event, written to the
// debug output. Stateless; never changes what the web views do.

#include <functional>
#include <optional>
#include <string>

#include "webview/web_view.h"

namespace tolva {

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
  std::string prefix() const { return "[" + tag_ + "] "; }
  std::string tag_;
  Sink sink_;
};

}  // namespace tolva
