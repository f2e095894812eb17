/*
 * Checks a server base the user typed and returns a message for the first problem it finds, or
 * nothing when the text is acceptable. The checks run in this order: empty after trimming,
 * whitespace inside, not parseable as a URI, a scheme other than http or https (in any case), and
 * no host.
 */
#include "settings/server_base_check.h"

#include <glib.h>

#include <memory>

#include "core/text.h"

namespace tolva {
namespace {

struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};

}  // namespace

std::optional<std::string> serverBaseProblem(const std::string& text) {
  const std::string trimmed = trimWhitespace(text);
  if (trimmed.empty()) return "Enter the address of the server, such as https://app.tolva.ai.";
  // GLib lets blanks and control characters through inside a host.
  const bool hasBlank = trimmed.find_first_of(std::string(" \t\r\n\f\v\0", 7)) != std::string::npos;
  std::unique_ptr<GUri, UriDeleter> uri(
      hasBlank ? nullptr : g_uri_parse(trimmed.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return "This is not a web address. Enter one such as https://app.tolva.ai.";
  const char* scheme = g_uri_get_scheme(uri.get());
  if (g_ascii_strcasecmp(scheme, "https") != 0 && g_ascii_strcasecmp(scheme, "http") != 0) {
    return "The address must start with https:// or http://.";
  }
  const char* host = g_uri_get_host(uri.get());
  if (host == nullptr || *host == '\0') return "The address needs a server name, as in https://app.tolva.ai.";
  return std::nullopt;
}

}  // namespace tolva
