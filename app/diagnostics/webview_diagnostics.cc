#include "diagnostics/webview_diagnostics.h"

#include "core/debug_log.h"

namespace tolva {
namespace {

std::string orNull(const std::optional<std::string>& text) { return text ? *text : "null"; }
const char* boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

WebViewDiagnostics::WebViewDiagnostics(std::string tag, Sink sink)
    : tag_(std::move(tag)), sink_(sink ? std::move(sink) : Sink(debugPrint)) {}

std::string WebViewDiagnostics::formatConsole(const ConsoleMessage& message) const {
  return prefix() + "console." + message.level + ": " + message.text;
}

std::string WebViewDiagnostics::formatHttpError(const WebResourceRequest& request,
                                                const WebResourceResponse& response) const {
  return prefix() + "HTTP " + std::to_string(response.statusCode) + " (mainFrame=" + boolText(request.isForMainFrame) +
         ") " + orNull(request.url);
}

std::string WebViewDiagnostics::formatError(const WebResourceRequest& request, const WebResourceError& error) const {
  return prefix() + "ERROR " + error.type + " (mainFrame=" + boolText(request.isForMainFrame) + ") " +
         orNull(request.url) + " :: " + error.description;
}

std::string WebViewDiagnostics::formatLoadStart(const std::optional<std::string>& url) const {
  return prefix() + "loadStart: " + orNull(url);
}

std::string WebViewDiagnostics::formatLoadStop(const std::optional<std::string>& url) const {
  return prefix() + "loadStop: " + orNull(url);
}

std::string WebViewDiagnostics::formatTitleChanged(const std::optional<std::string>& title) const {
  return prefix() + "title: " + orNull(title);
}

void WebViewDiagnostics::onConsoleMessage(WebViewController&, const ConsoleMessage& message) const {
  sink_(formatConsole(message));
}
void WebViewDiagnostics::onReceivedHttpError(WebViewController&, const WebResourceRequest& request,
                                             const WebResourceResponse& response) const {
  sink_(formatHttpError(request, response));
}
void WebViewDiagnostics::onReceivedError(WebViewController&, const WebResourceRequest& request,
                                         const WebResourceError& error) const {
  sink_(formatError(request, error));
}
void WebViewDiagnostics::onLoadStart(WebViewController&, const std::optional<std::string>& url) const {
  sink_(formatLoadStart(url));
}
void WebViewDiagnostics::onLoadStop(WebViewController&, const std::optional<std::string>& url) const {
  sink_(formatLoadStop(url));
}
void WebViewDiagnostics::onTitleChanged(WebViewController&, const std::optional<std::string>& title) const {
  sink_(formatTitleChanged(title));
}

}  // namespace tolva
