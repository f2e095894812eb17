/*
 * Classifies load failures, decides which show a page and how automatic retries are spaced, and
 * builds the failure and stopped pages as HTML. Every text goes through escapeHtml; buttons are
 * links whose URLs come from the one kActionNames table, which parseOwnPageAction reads back, so a
 * URL built here parses to the same action.
 */
#include "webview/own_page.h"

#include <array>

namespace tolva {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

struct Explanation {
  const char* heading;
  const char* detail;
};

// cancelled, ignoredByPolicy and other all take the default wording.
Explanation explain(LoadFailureKind kind) {
  switch (kind) {
    case LoadFailureKind::offline:
      return {"You are offline", "This computer is not connected to a network. The page loads again by itself once "
                                 "the connection is back."};
    case LoadFailureKind::hostNotFound:
      return {"The server could not be found",
              "Its name did not lead to an address. Check the network connection, or the server base if the "
              "address is mistyped."};
    case LoadFailureKind::refused:
      return {"The server did not answer",
              "It refused the connection: it may be down or starting. The page tries again by itself."};
    case LoadFailureKind::tls:
      return {"The connection is not secure",
              "The server's certificate could not be trusted, so the page was not loaded."};
    default:
      return {"The page could not be loaded", "Something went wrong on the way to the server."};
  }
}

// Theme colours enter through Color::css(); the primary button takes accent as fill and border and
// onAccent as its label colour.
std::string pageStyle(const OwnPageColors& c) {
  return "<style>"
         ":root{color-scheme:light dark}"
         "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
         "font-family:system-ui,sans-serif;background:" + c.background.css() + ";color:" + c.text.css() + "}"
         "main{max-width:34rem;padding:2rem}"
         "h1{font-size:1.5rem;font-weight:600;margin:0 0 .75rem}"
         "p{line-height:1.5;margin:0 0 1rem}"
         ".address{color:" + c.mutedText.css() + ";font-family:monospace;overflow-wrap:anywhere}"
         ".actions{display:flex;gap:.75rem;margin-top:1.5rem}"
         "a.button{display:inline-block;padding:.55rem 1.1rem;border-radius:.5rem;text-decoration:none;"
         "font-weight:600;border:1px solid " + c.border.css() + ";color:" + c.text.css() + "}"
         "a.button.primary{background:" + c.accent.css() + ";color:" + c.onAccent.css() + ";border-color:" +
         c.accent.css() + "}"
         "</style>";
}

// Only a primary button gets the id "primary", which the page's script focuses; for example, retry
// as primary yields a link with classes "button primary", id "primary" and href
// "tolva-own-page:retry".
std::string button(OwnPageAction action, std::string_view label, bool primary) {
  return std::string("<a class=\"button") + (primary ? " primary\" id=\"primary" : "") + "\" href=\"" +
         ownPageActionUrl(action) + "\">" + escapeHtml(label) + "</a>";
}

// No <title>: the tab keeps the last title its page reported, and the chip
// shows its own word while this page is up.
std::string page(const OwnPageColors& colors, std::string_view heading, std::string_view detail,
                 std::string_view url, const std::string& buttons) {
  // Heading, detail and address are escaped here; `buttons` is inserted as it is, since it already
  // is markup built by button.
  return "<!doctype html><html><head><meta charset=\"utf-8\">" + pageStyle(colors) + "</head><body><main><h1>" +
         escapeHtml(heading) + "</h1><p>" + escapeHtml(detail) + "</p><p class=\"address\">" + escapeHtml(url) +
         "</p><div class=\"actions\">" + buttons +
         "</div></main><script>document.getElementById('primary').focus()</script></body></html>";
}

constexpr std::array<std::pair<OwnPageAction, std::string_view>, 3> kActionNames{{
    {OwnPageAction::retry, "retry"},
    {OwnPageAction::changeServerBase, "change-server-base"},
    {OwnPageAction::reload, "reload"},
}};

}  // namespace

// Exact type names are matched first, then the resolver and TLS families by prefix; every other
// name, including a "domain:code" form, is other.
LoadFailureKind classifyLoadFailure(std::string_view type) {
  if (type == "WEBKIT_NETWORK_ERROR_CANCELLED" || type == "G_IO_ERROR_CANCELLED") return LoadFailureKind::cancelled;
  // The navigation became a download or was handed elsewhere.
  if (type == "WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE") return LoadFailureKind::ignoredByPolicy;
  if (type == "G_IO_ERROR_NETWORK_UNREACHABLE" || type == "G_IO_ERROR_HOST_UNREACHABLE") return LoadFailureKind::offline;
  if (startsWith(type, "G_RESOLVER_ERROR_")) return LoadFailureKind::hostNotFound;
  if (type == "G_IO_ERROR_CONNECTION_REFUSED") return LoadFailureKind::refused;
  if (startsWith(type, "G_TLS_ERROR_")) return LoadFailureKind::tls;
  return LoadFailureKind::other;
}

bool showsFailurePage(LoadFailureKind kind) {
  return kind != LoadFailureKind::cancelled && kind != LoadFailureKind::ignoredByPolicy;
}

// So tls gets the failure page but waits for the user, while cancelled and ignoredByPolicy never
// retry since they show no page.
bool retriesByItself(LoadFailureKind kind) { return showsFailurePage(kind) && kind != LoadFailureKind::tls; }

std::optional<std::chrono::milliseconds> automaticRetryDelay(int attempt) {
  using std::chrono::seconds;
  // Example: attempts 0 to 3 wait 2, 4, 8 and 16 s, attempts 4 to 11 wait 30 s each, and attempt
  // 12 or a negative one gets none: 270 s over twelve retries.
  if (attempt < 0 || attempt >= kMaxAutomaticRetries) return std::nullopt;
  constexpr std::array<int, 4> kRampSeconds{2, 4, 8, 16};
  if (attempt < static_cast<int>(kRampSeconds.size())) return seconds(kRampSeconds[attempt]);
  return seconds(30);
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Works per byte: UTF-8 sequences pass through unchanged, and the reserve is only a lower bound
  // when anything is escaped.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ownPageActionUrl(OwnPageAction action) {
  for (const auto& [known, name] : kActionNames)
    if (known == action) return std::string(kOwnPageActionScheme) + ":" + std::string(name);
  // An action missing from the table gets the bare scheme, which parseOwnPageAction maps to no
  // action.
  return std::string(kOwnPageActionScheme) + ":";
}

std::optional<OwnPageAction> parseOwnPageAction(std::string_view url) {
  std::string prefix = std::string(kOwnPageActionScheme) + ":";
  if (!startsWith(url, prefix)) return std::nullopt;
  std::string_view name = url.substr(prefix.size());
  // The name must match exactly: "tolva-own-page:Retry" or "tolva-own-page:retry?x" gives none.
  for (const auto& [action, known] : kActionNames)
    if (name == known) return action;
  return std::nullopt;
}

std::string failurePageHtml(LoadFailureKind kind, std::string_view url, const OwnPageColors& colors) {
  Explanation what = explain(kind);
  // Retry is the primary, focused button; "Change server base…" is secondary.
  return page(colors, what.heading, what.detail, url,
              button(OwnPageAction::retry, "Retry", true) +
                  button(OwnPageAction::changeServerBase, "Change server base…", false));
}

std::string stoppedPageHtml(std::string_view url, const OwnPageColors& colors) {
  // The heading reuses kStoppedPageWord, so it reads the same as the chip.
  return page(colors, kStoppedPageWord,
              "The process that showed this page ended unexpectedly. Reload to open it again.", url,
              button(OwnPageAction::reload, "Reload", true));
}

}  // namespace tolva
