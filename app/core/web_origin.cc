/*
 * Derives origins of http and https URLs with GLib's URI parser. parse lower-cases scheme and host
 * and fills in the scheme's default port. webOrigin then always writes the port, while pageOrigin
 * leaves it out when it equals the default. isWebUrl only looks at the scheme, and isSameWebOrigin
 * compares whole webOrigin strings.
 */
#include "core/web_origin.h"

#include <glib.h>

namespace tolva {

namespace {

struct Parts {
  std::string scheme;
  std::string host;
  int port;
  // 80 or 443, kept so that pageOrigin can drop a port equal to it.
  int defaultPort;
};

std::optional<Parts> parse(std::string_view url) {
  std::string text(url);
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri) return std::nullopt;
  std::optional<Parts> parts;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  if (scheme && host && *host) {
    char* lowerScheme = g_ascii_strdown(scheme, -1);
    char* lowerHost = g_ascii_strdown(host, -1);
    std::string schemeText = lowerScheme;
    // Any other scheme leaves defaultPort at 0, so parts stays empty and the URL has no origin.
    int defaultPort = schemeText == "http" ? 80 : schemeText == "https" ? 443 : 0;
    if (defaultPort) {
      int port = g_uri_get_port(uri);
      parts = Parts{schemeText, lowerHost, port > 0 ? port : defaultPort, defaultPort};
    }
    g_free(lowerScheme);
    g_free(lowerHost);
  }
  g_uri_unref(uri);
  return parts;
}

std::string hostForUrl(const std::string& host) {
  // GLib gives IPv6 literals without their brackets.
  return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

std::optional<std::string> webOrigin(std::string_view url) {
  auto parts = parse(url);
  if (!parts) return std::nullopt;
  return parts->scheme + "://" + hostForUrl(parts->host) + ":" + std::to_string(parts->port);
}

std::optional<std::string> pageOrigin(std::string_view url) {
  auto parts = parse(url);
  if (!parts) return std::nullopt;
  std::string origin = parts->scheme + "://" + hostForUrl(parts->host);
  if (parts->port != parts->defaultPort) origin += ":" + std::to_string(parts->port);
  return origin;
}

bool isWebUrl(std::string_view url) {
  // Only the text up to the first colon can be a scheme. GLib gives it in
  // lower case, or null for text without one.
  const std::string head(url.substr(0, url.find(':') + 1));
  const char* scheme = g_uri_peek_scheme(head.c_str());
  return scheme && (std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
}

bool isSameWebOrigin(std::string_view first, std::string_view second) {
  auto a = webOrigin(first);
  // Checking a first keeps two unparsable URLs, both none, from comparing equal.
  return a && a == webOrigin(second);
}

}  // namespace tolva
