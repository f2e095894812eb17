/*
 * Derives a tab chip's text, falling back from the client's page words to the page title and then
 * to the URL's host. urlHost cuts the host out by plain string slicing.
 */
#include "tabs/chip_title.h"

#include <algorithm>
#include <cctype>

#include "webview/own_page.h"

namespace tolva {

std::string urlHost(std::string_view url) {
  std::size_t scheme = url.find("://");
  // A URL without "://", such as "mailto:x", has no host.
  if (scheme == std::string_view::npos) return "";
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest.front() == '[') {
    // An IPv6 literal keeps its brackets; its colons are not a port.
    std::size_t close = rest.find(']');
    // A bracket that is never closed gives an empty host.
    rest = close == std::string_view::npos ? std::string_view() : rest.substr(0, close + 1);
  } else {
    rest = rest.substr(0, rest.find(':'));
  }
  std::string host(rest);
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  return host;
}

std::string chipTitle(const TabEntry& entry) {
  if (entry.shownPage == TabPage::failed) return std::string(kFailedPageWord);
  if (entry.shownPage == TabPage::stopped) return std::string(kStoppedPageWord);
  if (!entry.title.empty()) return entry.title;
  return urlHost(entry.url);
}

}  // namespace tolva
