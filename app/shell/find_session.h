#pragma once
// FindSession: the state of the find bar. It searches the page of one tab,
// the one that was active when the bar opened; the shell closes the session
// when another tab becomes active.
//
// What it shows: the searched text and a match count label ("No matches",
// "1 match", "12 matches", "More than 1000 matches", or nothing before the
// first answer and for an empty text).

#include <functional>
#include <optional>
#include <string>

#include "core/lifetime.h"
#include "core/observable.h"
#include "webview/web_view.h"

namespace tolva {

std::string findMatchLabel(std::optional<int> matches);

class FindSession : public Observable {
 public:
  // Gives the controller of a tab's web view, or null when it has none.
  using ControllerLookup = std::function<WebViewController*(const std::string& tabId)>;
  explicit FindSession(ControllerLookup lookup);
  ~FindSession();

  bool isOpen() const { return open_; }
  const std::string& text() const { return text_; }
  // The tab whose page the bar searches.
  const std::string& tabId() const { return tabId_; }
  std::optional<int> matches() const { return matches_; }
  std::string matchLabel() const { return findMatchLabel(matches_); }
  // Counts up on every open, so the bar can take the focus again when
  // an open bar is asked to open.
  int openings() const { return openings_; }

  // Opens the bar over `tabId`'s page, keeping the last text and searching
  // it again.
  void open(const std::string& tabId);
  void search(const std::string& text);
  void next();
  void previous();
  // Removes the highlights and hides the bar.
  void close();

 private:
  WebViewController* target() const;
  void searchAgain();

  ControllerLookup lookup_;
  bool open_ = false;
  std::string tabId_;
  std::string text_;
  std::optional<int> matches_;
  int openings_ = 0;
  // Answers of earlier searches arrive late; only the latest one counts.
  int generation_ = 0;
  Lifetime lifetime_;
};

}  // namespace tolva
