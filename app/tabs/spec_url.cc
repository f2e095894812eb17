#include "tabs/spec_url.h"

#include <glib.h>

#include <string_view>

namespace tolva {
namespace {

// Consumes one non-empty path segment and the slash after it. A plain
// scan: any tab's page chooses its own path, so this must stay linear
// and use no stack in proportion to the text.
bool skipSegmentAndSlash(std::string_view path, std::size_t& position) {
  const std::size_t slash = path.find('/', position);
  if (slash == std::string_view::npos || slash == position) return false;
  position = slash + 1;
  return true;
}

// "/<team>/<project>/specs/" followed by at least one character that is
// not a slash; anything may come after that.
bool isSpecPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  std::size_t position = 1;
  if (!skipSegmentAndSlash(path, position) || !skipSegmentAndSlash(path, position)) return false;
  constexpr std::string_view kSpecs = "specs/";
  if (path.substr(position, kSpecs.size()) != kSpecs) return false;
  position += kSpecs.size();
  return position < path.size() && path[position] != '/';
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
  const bool spec = path && isSpecPath(path);
  g_free(path);
  return spec;
}

std::optional<std::string> copyableSpecUrl(const TabEntry& entry) {
  if (!isSpecUrl(entry.url)) return std::nullopt;
  return entry.url;
}

}  // namespace tolva
