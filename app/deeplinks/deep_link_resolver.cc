/*
 * Turns a tolva-scheme link into a URL under a server base, using GLib URIs. The link is parsed
 * relaxed, with path, query and fragment left encoded. Its host and path segments become a list of
 * decoded segments, which are re-escaped one at a time and joined onto the base's scheme,
 * userinfo, host and port. A link that fails to parse gives none, while a base that fails to parse
 * throws.
 */
#include "deeplinks/deep_link_resolver.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tolva {
namespace {

struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriDeleter>;

// Takes ownership of a GLib-allocated string and frees it; null becomes empty text.
std::string takeString(char* text) {
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

std::string lowerCase(std::string text) {
  // The unsigned char parameter keeps bytes above 0x7F in the range std::tolower accepts.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Path, query and fragment stay as written, so that segments can be decoded
// one by one (an encoded "/" stays inside its segment) and query and
// fragment are carried over byte for byte.
constexpr GUriFlags kKeepEncoded =
    GUriFlags(G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY | G_URI_FLAGS_ENCODED_FRAGMENT | G_URI_FLAGS_NON_DNS);

std::string decodeSegment(const std::string& segment) {
  char* decoded = g_uri_unescape_string(segment.c_str(), nullptr);
  // A malformed escape (or an encoded NUL) is kept as written.
  if (!decoded) return segment;
  return takeString(decoded);
}

std::vector<std::string> linkSegments(GUri* link) {
  std::vector<std::string> segments;
  if (const char* host = g_uri_get_host(link); host && *host) segments.push_back(lowerCase(host));
  const std::string path = g_uri_get_path(link);
  std::size_t start = 0;
  // The <= lets the last segment after the final slash be read. For example, "/specs/abc" yields
  // "specs" and "abc", and the empty text before the first slash is skipped.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) segments.push_back(decodeSegment(path.substr(start, end - start)));
    start = end + 1;
  }
  std::erase_if(segments, [](const std::string& segment) { return segment.empty(); });
  return segments;
}

}  // namespace

std::optional<std::string> resolveTolvaDeepLink(const std::string& link, const std::string& base) {
  UriPtr linkUri(g_uri_parse(link.c_str(), GUriFlags(kKeepEncoded | G_URI_FLAGS_PARSE_RELAXED), nullptr));
  if (!linkUri) return std::nullopt;
  if (lowerCase(g_uri_get_scheme(linkUri.get())) != kDeepLinkScheme) return std::nullopt;

  const auto segments = linkSegments(linkUri.get());
  if (segments.empty()) return std::nullopt;

  GError* error = nullptr;
  // The base is parsed without the relaxed flag. Unlike a bad link, a bad base throws instead of
  // giving none.
  UriPtr baseUri(g_uri_parse(base.c_str(), kKeepEncoded, &error));
  if (!baseUri) {
    const std::string message = "invalid server base \"" + base + "\": " + (error ? error->message : "unparsable");
    g_clear_error(&error);
    throw std::invalid_argument(message);
  }

  std::string path;
  for (const auto& segment : segments) {
    path += "/";
    // Re-escaping each decoded segment writes a decoded "/" back as %2F, so it stays inside its
    // segment.
    path += takeString(g_uri_escape_string(segment.c_str(), G_URI_RESERVED_CHARS_ALLOWED_IN_PATH_ELEMENT, FALSE));
  }
  const char* query = g_uri_get_query(linkUri.get());
  if (!query) query = g_uri_get_query(baseUri.get());
  const char* fragment = g_uri_get_fragment(linkUri.get());
  if (!fragment || !*fragment) fragment = g_uri_get_fragment(baseUri.get());

  return takeString(g_uri_join(kKeepEncoded, g_uri_get_scheme(baseUri.get()), g_uri_get_userinfo(baseUri.get()),
                               g_uri_get_host(baseUri.get()), g_uri_get_port(baseUri.get()), path.c_str(), query,
                               fragment));
}

}  // namespace tolva
