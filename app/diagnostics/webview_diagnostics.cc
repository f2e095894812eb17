/*
 * Formats each web view event as one tagged line and hands it to the sink, which is the debug
 * print when none is given. Every format method builds a body and passes it through line, which
 * escapes control characters, caps the length and marks a cut. Request URLs first go through
 * loggableUrl, which drops query and fragment. The on* handlers ignore the controller and only
 * send the formatted line.
 */
#include "diagnostics/webview_diagnostics.h"

#include <cstdio>

#include "core/debug_log.h"
#include "core/text.h"

namespace tolva {
namespace {

const char* boolText(bool value) { return value ? "true" : "false"; }

// Appends `text` with every control character written as an escape, so a
// page can neither end the line early (and forge a line of another area
// after it) nor send terminal control sequences. Stops once `out` holds
// `maxBytes`: the rest would be cut anyway, and a page may log megabytes.
void appendEscaped(std::string& out, std::string_view text, std::size_t maxBytes) {
  for (char c : text) {
    // The size is checked before each byte, so a final escape can leave out up to three bytes past
    // maxBytes; line cuts the result again.
    if (out.size() >= maxBytes) return;
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t' || (byte >= 0x20 && byte != 0x7F)) out += c;
    else {
      char escape[8];
      // ESC (0x1B), for example, becomes the four characters \x1B; the 8-byte buffer holds these
      // and the terminator.
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    }
  }
}

}  // namespace

std::string loggableUrl(const std::optional<std::string>& url) {
  if (!url) return "null";
  return url->substr(0, url->find_first_of("?#"));
}

WebViewDiagnostics::WebViewDiagnostics(std::string tag, Sink sink)
    : tag_(std::move(tag)), sink_(sink ? std::move(sink) : Sink(debugPrint)) {}

std::string WebViewDiagnostics::line(std::string_view body) const {
  std::string out = "[" + tag_ + "] ";
  // A little room past the limit, so that the cut below knows whether
  // anything was left out.
  appendEscaped(out, body, kMaxDiagnosticLineBytes + 1);
  // Since appendEscaped stops at one byte past the limit, any line longer than the limit lost part
  // of its body.
  if (out.size() <= kMaxDiagnosticLineBytes) return out;
  constexpr std::string_view kCutMark = "\xE2\x80\xA6 (cut)";
  // Room is kept for the mark, so the cut line with it still fits within kMaxDiagnosticLineBytes.
  std::string cut(truncateUtf8(out, kMaxDiagnosticLineBytes - kCutMark.size()));
  return cut += kCutMark;
}

std::string WebViewDiagnostics::formatConsole(const ConsoleMessage& message) const {
  return line("console." + message.level + ": " + message.text);
}

std::string WebViewDiagnostics::formatHttpError(const WebResourceRequest& request,
                                                const WebResourceResponse& response) const {
  return line("HTTP " + std::to_string(response.statusCode) + " (mainFrame=" + boolText(request.isForMainFrame) + ") " +
              loggableUrl(request.url));
}

std::string WebViewDiagnostics::formatError(const WebResourceRequest& request, const WebResourceError& error) const {
  return line("ERROR " + error.type + " (mainFrame=" + boolText(request.isForMainFrame) + ") " +
              loggableUrl(request.url) + " :: " + error.description);
}

std::string WebViewDiagnostics::formatLoadStart(const std::optional<std::string>& url) const {
  return line("loadStart: " + loggableUrl(url));
}

std::string WebViewDiagnostics::formatLoadStop(const std::optional<std::string>& url) const {
  return line("loadStop: " + loggableUrl(url));
}

std::string WebViewDiagnostics::formatTitleChanged(const std::optional<std::string>& title) const {
  // Titles keep their full text apart from escaping and the length cut; only URLs are stripped.
  return line("title: " + (title ? *title : std::string("null")));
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
