/*
 * Decides where a page's request to open a window goes, and what the sign-in popup is titled. A
 * GLib-based helper extracts the URL's host in lower case. Requests with no URL, no host or a
 * sign-in host go to the popup; all others become a new tab, but only when the URL is http(s). The
 * handler is a coroutine that first checks that the page is still mounted.
 */
#include "tabs/new_window_routing.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include "core/web_origin.h"
#include "core/debug_log.h"

namespace tolva {
namespace {

std::string hostOf(const std::string& url) {
  char* host = nullptr;
  // The host is returned as written, still percent-encoded and without conversion of international
  // names, so the comparison below is on the raw text.
  const auto flags = GUriFlags(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_NON_DNS | G_URI_FLAGS_ENCODED);
  if (!g_uri_split(url.c_str(), flags, nullptr, nullptr, &host, nullptr, nullptr, nullptr, nullptr, nullptr)) {
    return {};
  }
  std::string text = host ? host : "";
  g_free(host);
  // Lower-casing is byte by byte, which only affects ASCII letters.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

bool isAuthPopupUrl(const std::optional<std::string>& url) {
  if (!url) return true;
  // A URL that cannot be split has no usable host either.
  const std::string host = hostOf(*url);
  if (host.empty()) return true;
  for (std::string_view name : kSignInHosts) {
    if (host == name) return true;
    // A subdomain matches only when a dot comes right before the listed name, so a longer label
    // that merely ends in the same letters does not count.
    if (host.size() > name.size() && host.ends_with(name) && host[host.size() - name.size() - 1] == '.') return true;
  }
  return false;
}

NewWindowRoute routeForCreateWindowUrl(const std::optional<std::string>& url) {
  return isAuthPopupUrl(url) ? NewWindowRoute::authPopup : NewWindowRoute::newTab;
}

std::string signInPopupHost(const std::optional<std::string>& url) {
  // No host name is longer than DNS allows; a page cannot stretch the title.
  constexpr std::size_t kMaxHostLength = 253;
  std::string host = url ? hostOf(*url) : std::string();
  // A host longer than 253 characters yields an empty string rather than a shortened one, so the
  // title falls back to the bare sign-in text.
  return host.size() > kMaxHostLength ? std::string() : host;
}

std::string signInPopupTitle(const std::optional<std::string>& url) {
  const std::string host = signInPopupHost(url);
  return host.empty() ? std::string(kSignInTitle) : std::string(kSignInTitle) + " \u2013 " + host;
}

Task<bool> handleCreateWindow(CreateWindowRequest request, CreateWindowSeams seams) {
  if (!seams.isMounted()) co_return false;
  switch (routeForCreateWindowUrl(request.url)) {
    case NewWindowRoute::authPopup:
      co_return co_await seams.showSignInPopup(request);
    case NewWindowRoute::newTab:
      // Dereferencing the URL is sound here because an absent URL always routes to the popup.
      if (!isWebUrl(*request.url)) {
        const char* scheme = g_uri_peek_scheme(request.url->c_str());
        debugPrint(std::string("[wv] window request declined: a tab opens only http(s) URLs, not scheme \"") +
                   (scheme ? scheme : "") + "\"");
        co_return false;
      }
      seams.addTabWithUrl(*request.url);
      co_return true;
  }
  co_return false;
}

}  // namespace tolva
