#pragma once
// TabsController: the ordered tab model of the window. It owns no web views
// and draws nothing; the web view host and the tab strip follow it.
//
// Index rules, with tabs A B C D and C active:
//   closeTab(B)   -> A C D, C still active (index 2 -> 1)
//   closeTab(C)   -> A B D, D active (the right-hand neighbour moves in)
//   closeTab(D) with D active -> A B C, C active (the new last tab)
//   reorder(0, 4) -> B C D A (newIndex counts positions before the move,
//                    4 = after the last); reorder(0, 1) changes nothing.
//   The active tab stays the same tab across every reorder.
//   addTabOpenedBy(B, url) with A B C D -> A B X C D, X active; a second
//                    one from B lands after X (A B X Y C D), so a page's
//                    tabs stay together in the order it opened them.
// Identifiers that name no tab and out-of-range indexes are ignored
// without notification; the last tab can never be closed.
//
// Keyboard and tab menu operations, with tabs A B C D and C active:
//   activateNext()     -> D; from D it wraps to A
//   activatePrevious() -> B; from A it wraps to D
//   activateAt(0)      -> A; activateAt(7) does nothing; activateLast() -> D
//   closeOtherTabs(B)  -> B alone, active
//   duplicateTab(B)    -> A B B' C D, B' (a new tab at B's URL) active
//   closeTab(B), then reopenClosedTab() -> A B' C D, B' (a new tab at B's
//     last URL) active at B's old place, or at the end when the list has
//     become shorter than that place. Closed tabs are remembered most recent
//     first, up to kClosedTabMemory; a change of the server base forgets them.

#include <functional>
#include <string>
#include <vector>

#include "core/observable.h"
#include "tabs/tab_entry.h"

namespace tolva {

inline constexpr std::size_t kClosedTabMemory = 25;

class TabsController : public Observable {
 public:
  explicit TabsController(std::function<std::string()> homeUrl);

  // A copy of the list; its entries are the live records.
  std::vector<TabEntryRef> tabs() const { return entries_; }
  int activeIndex() const { return activeIndex_; }
  TabEntryRef activeTab() const { return entries_[activeIndex_]; }

  void addTab();
  void addTabWithUrl(const std::string& url);
  // A tab a page opened: placed right after its opener and the opener's
  // tabs that follow it, and made active. Appended when the opener is gone.
  void addTabOpenedBy(const std::string& openerId, const std::string& url);
  void closeTab(const std::string& id);
  void activate(const std::string& id);
  void reorder(int oldIndex, int newIndex);
  void setUrl(const std::string& id, const std::string& url);
  void setTitle(const std::string& id, const std::string& title);
  void setCanGoBack(const std::string& id, bool canGoBack);
  // Notify only when the value changes.
  void setLoading(const std::string& id, bool loading);
  void setShownPage(const std::string& id, TabPage page);
  // Sends every tab to the current home URL and returns it.
  std::string resetAllToBase();

  void activateNext();
  void activatePrevious();
  void activateAt(int index);
  void activateLast();
  void closeOtherTabs(const std::string& id);
  void duplicateTab(const std::string& id);
  // False when no closed tab is remembered.
  bool reopenClosedTab();
  bool hasClosedTabs() const { return !closed_.empty(); }

 private:
  struct ClosedTab {
    std::string url;
    int index = 0;
  };
  void rememberClosed(const TabEntry& entry, int index);

  TabEntryRef newTab(std::string url);
  void append(TabEntryRef entry);
  void insertAt(int index, TabEntryRef entry);
  void refreshClosable();
  int indexOf(const std::string& id) const;

  std::function<std::string()> homeUrl_;
  std::vector<TabEntryRef> entries_;
  int activeIndex_ = 0;
  int nextId_ = 0;
  std::vector<ClosedTab> closed_;  // most recent last
};

}  // namespace tolva
