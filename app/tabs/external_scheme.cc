/*
 * Sorts addresses by scheme into those the web view loads and those handed to the desktop, using
 * GLib's scheme parser and a fixed list of six web schemes.
 */
#include "tabs/external_scheme.h"

#include <glib.h>

#include <array>

namespace tolva {
namespace {

std::string schemeOf(const std::string& uri) {
  // g_uri_peek_scheme lower-cases into an interned string (never freed).
  const char* scheme = g_uri_peek_scheme(uri.c_str());
  return scheme ? scheme : "";
}

}  // namespace

bool loadsInWebView(const std::string& uri) {
  static constexpr std::array<const char*, 6> kWebSchemes{"http", "https", "about", "data", "blob", "file"};
  const std::string scheme = schemeOf(uri);
  // Text with no parsable scheme stays with the web view.
  if (scheme.empty()) return true;
  for (const char* web : kWebSchemes) {
    if (scheme == web) return true;
  }
  return false;
}

std::string externalSchemeLogLine(const std::string& uri, bool launched) {
  const std::string scheme = schemeOf(uri);
  // For "mailto:x@y" with launched true this gives "[wv] opened a mailto: link in its desktop
  // application".
  return launched ? "[wv] opened a " + scheme + ": link in its desktop application"
                  : "[wv] no desktop application opened a " + scheme + ": link";
}

}  // namespace tolva
