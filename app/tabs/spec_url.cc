#include "tabs/spec_url.h"

#include <glib.h>

#include <regex>

namespace tolva {
namespace {

const std::regex& specPathPattern() {
  static const std::regex pattern("^/[^/]+/[^/]+/specs/[^/]+");
  return pattern;
}

}  // namespace

bool isSpecUrl(const std::string& url) {
  if (url.empty()) return false;
  // g_uri_split also accepts relative references, so a bare path counts
  // when it has the right shape. The path stays percent-encoded, as typed.
  char* path = nullptr;
  if (!g_uri_split(url.c_str(), G_URI_FLAGS_ENCODED, nullptr, nullptr, nullptr, nullptr, &path, nullptr, nullptr,
                   nullptr)) {
    return false;
  }
  const std::string pathText = path ? path : "";
  g_free(path);
  return std::regex_search(pathText, specPathPattern());
}

std::optional<std::string> copyableSpecUrl(const TabEntry& entry) {
  if (!isSpecUrl(entry.url)) return std::nullopt;
  return entry.url;
}

}  // namespace tolva
