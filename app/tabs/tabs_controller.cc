/*
 * Holds the ordered list of tabs (shared entry records) and the index of the active one, and
 * notifies listeners after each change that takes effect. Several rules hold throughout. At least
 * one tab always remains, and the active index always points into the list. The closable flag is
 * true on every entry exactly when there is more than one. Closed tabs are remembered, with their
 * position, up to kClosedTabMemory entries so they can be reopened in order. Every tab is created
 * through newTab, which assigns the next id from the counter.
 */
#include "tabs/tabs_controller.h"

#include <algorithm>

namespace tolva {

// Starts with a single home tab; refreshClosable then marks it as not closable.
TabsController::TabsController(std::function<std::string()> homeUrl) : homeUrl_(std::move(homeUrl)) {
  entries_.push_back(newTab(homeUrl_()));
  activeIndex_ = 0;
  refreshClosable();
}

TabEntryRef TabsController::newTab(std::string url) {
  auto entry = std::make_shared<TabEntry>();
  entry->id = "tab-" + std::to_string(nextId_++);
  entry->url = std::move(url);
  return entry;
}

// The appended tab becomes active.
void TabsController::append(TabEntryRef entry) {
  entries_.push_back(std::move(entry));
  activeIndex_ = static_cast<int>(entries_.size()) - 1;
  refreshClosable();
  notifyListeners();
}

// The index must lie between 0 and the current size; the inserted tab becomes active.
void TabsController::insertAt(int index, TabEntryRef entry) {
  entries_.insert(entries_.begin() + index, std::move(entry));
  activeIndex_ = index;
  refreshClosable();
  notifyListeners();
}

// Example: the opener is at index 2 and indexes 3 and 4 were opened by it, so the new tab goes to
// index 5, after its siblings. An unknown opener gives a plain append with no openerId.
void TabsController::addTabOpenedBy(const std::string& openerId, const std::string& url) {
  int opener = indexOf(openerId);
  TabEntryRef entry = newTab(url);
  if (opener < 0) {
    append(std::move(entry));
    return;
  }
  entry->openerId = openerId;
  int at = opener + 1;
  while (at < static_cast<int>(entries_.size()) && entries_[at]->openerId == openerId) ++at;
  insertAt(at, std::move(entry));
}

void TabsController::addTab() { append(newTab(homeUrl_())); }

void TabsController::addTabWithUrl(const std::string& url) { append(newTab(url)); }

void TabsController::closeTab(const std::string& id) {
  // The last remaining tab can never be closed.
  if (entries_.size() <= 1) return;
  int index = indexOf(id);
  if (index < 0) return;
  rememberClosed(*entries_[index], index);
  entries_.erase(entries_.begin() + index);
  // Example with five tabs: closing index 1 while index 3 is active leaves the same tab active at
  // index 2. Closing the active last tab (index 4) clamps to the new last, index 3. Closing an
  // active middle tab keeps the index, so its right neighbour becomes active.
  if (index < activeIndex_) --activeIndex_;
  activeIndex_ = std::min(activeIndex_, static_cast<int>(entries_.size()) - 1);
  refreshClosable();
  notifyListeners();
}

void TabsController::activate(const std::string& id) {
  int index = indexOf(id);
  if (index < 0) return;
  activeIndex_ = index;
  notifyListeners();
}

// newIndex is a position in the list before the move. Example with five tabs: moving index 1 to 4
// erases it and inserts at 3, just before the tab that was at 4. A newIndex equal to the count
// moves the tab to the end. The active tab is found again by id.
void TabsController::reorder(int oldIndex, int newIndex) {
  int count = static_cast<int>(entries_.size());
  if (oldIndex < 0 || oldIndex >= count) return;
  if (newIndex < 0 || newIndex > count) return;
  std::string activeId = entries_[activeIndex_]->id;
  TabEntryRef moved = entries_[oldIndex];
  entries_.erase(entries_.begin() + oldIndex);
  int insertAt = newIndex > oldIndex ? newIndex - 1 : newIndex;
  insertAt = std::clamp(insertAt, 0, static_cast<int>(entries_.size()));
  entries_.insert(entries_.begin() + insertAt, std::move(moved));
  activeIndex_ = indexOf(activeId);
  notifyListeners();
}

void TabsController::setUrl(const std::string& id, const std::string& url) {
  int index = indexOf(id);
  if (index < 0 || entries_[index]->url == url) return;
  entries_[index]->url = url;
  notifyListeners();
}

// Unlike the other setters, setting the title has no equality check, so every call notifies.
void TabsController::setTitle(const std::string& id, const std::string& title) {
  int index = indexOf(id);
  if (index < 0) return;
  entries_[index]->title = title;
  notifyListeners();
}

void TabsController::setCanGoBack(const std::string& id, bool canGoBack) {
  int index = indexOf(id);
  if (index < 0 || entries_[index]->canGoBack == canGoBack) return;
  entries_[index]->canGoBack = canGoBack;
  notifyListeners();
}

void TabsController::setLoading(const std::string& id, bool loading) {
  int index = indexOf(id);
  if (index < 0 || entries_[index]->loading == loading) return;
  entries_[index]->loading = loading;
  notifyListeners();
}

void TabsController::setShownPage(const std::string& id, TabPage page) {
  int index = indexOf(id);
  if (index < 0 || entries_[index]->shownPage == page) return;
  entries_[index]->shownPage = page;
  notifyListeners();
}

// Only the URLs change; the order, the ids and the active tab stay as they are.
std::string TabsController::resetAllToBase() {
  std::string home = homeUrl_();
  for (auto& entry : entries_) entry->url = home;
  // Closed tabs showed the old server; reopening one would leave the new one.
  closed_.clear();
  notifyListeners();
  return home;
}

// Wraps around, so the last tab is followed by the first. The modulo relies on the list never
// being empty.
void TabsController::activateNext() {
  activateAt((activeIndex_ + 1) % static_cast<int>(entries_.size()));
}

void TabsController::activatePrevious() {
  // Example: with three tabs and index 0 active, (0 + 3 − 1) % 3 = 2, the last tab.
  int count = static_cast<int>(entries_.size());
  activateAt((activeIndex_ + count - 1) % count);
}

void TabsController::activateAt(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  activeIndex_ = index;
  notifyListeners();
}

void TabsController::activateLast() { activateAt(static_cast<int>(entries_.size()) - 1); }

// Example: for A B C D, keeping B remembers D(3), C(2) and A(0). Reopening then restores A at 0, C
// at 2 and D at 3, which gives A B C D again.
void TabsController::closeOtherTabs(const std::string& id) {
  int keep = indexOf(id);
  if (keep < 0 || entries_.size() <= 1) return;
  // Remembered right to left, so reopening them one after another puts
  // each back at its old place.
  for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i)
    if (i != keep) rememberClosed(*entries_[i], i);
  TabEntryRef kept = entries_[keep];
  entries_.assign(1, kept);
  activeIndex_ = 0;
  refreshClosable();
  notifyListeners();
}

// The copy takes only the URL; it gets a new id, no opener, and becomes active right after the
// original.
void TabsController::duplicateTab(const std::string& id) {
  int index = indexOf(id);
  if (index < 0) return;
  insertAt(index + 1, newTab(entries_[index]->url));
}

bool TabsController::reopenClosedTab() {
  if (closed_.empty()) return false;
  ClosedTab last = std::move(closed_.back());
  closed_.pop_back();
  // The stored index is clamped to the current size, since the list may have shrunk since the tab
  // was closed.
  insertAt(std::min(last.index, static_cast<int>(entries_.size())), newTab(std::move(last.url)));
  return true;
}

void TabsController::rememberClosed(const TabEntry& entry, int index) {
  closed_.push_back({entry.url, index});
  // When full, the oldest remembered tab is dropped.
  if (closed_.size() > kClosedTabMemory) closed_.erase(closed_.begin());
}

void TabsController::refreshClosable() {
  bool closable = entries_.size() > 1;
  for (auto& entry : entries_) entry->closable = closable;
}

// Linear search; -1 when no tab has the id.
int TabsController::indexOf(const std::string& id) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->id == id) return static_cast<int>(i);
  return -1;
}

}  // namespace tolva
