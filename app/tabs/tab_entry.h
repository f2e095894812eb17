#pragma once

#include <memory>
#include <string>

namespace tolva {

// What a tab's web view shows: a page of the web, or one of the client's
// own pages (webview/own_page.h).
enum class TabPage { web, failed, stopped };

// One tab. Entries are shared records: the controller changes them in
// place, and whoever holds one sees later changes.
struct TabEntry {
  std::string id;  // "tab-" + counter, never reused within a controller
  std::string url;
  std::string title;
  bool closable = true;
  bool canGoBack = false;
  // Loading feedback and the client's own pages, set by the web view host.
  bool loading = false;
  TabPage shownPage = TabPage::web;
  // The tab whose page opened this one, or empty; keeps a page's tabs
  // together next to it.
  std::string openerId;
};

using TabEntryRef = std::shared_ptr<TabEntry>;

}  // namespace tolva
