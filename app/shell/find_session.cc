/*
 * Tracks one find-bar session over a tab's web view, looking the view up on each call so that a
 * view created or dropped later is picked up. Each search bumps a generation so that only the
 * latest asynchronous match count lands, and listeners hear of every change.
 */
#include "shell/find_session.h"

namespace tolva {

std::string findMatchLabel(std::optional<int> matches) {
  if (!matches) return "";
  if (*matches <= 0) return "No matches";
  if (*matches == 1) return "1 match";
  if (*matches > kFindMatchLimit) return "More than " + std::to_string(kFindMatchLimit) + " matches";
  return std::to_string(*matches) + " matches";
}

FindSession::FindSession(ControllerLookup lookup) : lookup_(std::move(lookup)) {}

FindSession::~FindSession() { lifetime_.end(); }

WebViewController* FindSession::target() const { return open_ && lookup_ ? lookup_(tabId_) : nullptr; }

void FindSession::open(const std::string& tabId) {
  // Switching to another tab closes first, which clears the highlights on the old tab while tabId_
  // still names it.
  if (open_ && tabId != tabId_) close();
  open_ = true;
  tabId_ = tabId;
  ++openings_;
  if (text_.empty()) notifyListeners();
  else searchAgain();
}

void FindSession::search(const std::string& text) {
  if (!open_) return;
  text_ = text;
  searchAgain();
}

void FindSession::searchAgain() {
  ++generation_;
  matches_.reset();
  WebViewController* controller = target();
  if (controller && text_.empty()) controller->finishFind();
  if (controller && !text_.empty()) {
    // The guard drops answers that arrive after the session is destroyed, and the generation drops
    // answers to a search that has since been replaced.
    controller->find(text_, [this, alive = lifetime_.guard(), generation = generation_](int matches) {
      if (!alive || generation != generation_) return;
      matches_ = matches;
      notifyListeners();
    });
  }
  notifyListeners();
}

void FindSession::next() {
  if (WebViewController* controller = target(); controller && !text_.empty()) controller->findNext();
}

void FindSession::previous() {
  if (WebViewController* controller = target(); controller && !text_.empty()) controller->findPrevious();
}

void FindSession::close() {
  if (!open_) return;
  // This is looked up before open_ is cleared, because target() returns null once the bar is
  // closed.
  if (WebViewController* controller = target()) controller->finishFind();
  open_ = false;
  ++generation_;
  matches_.reset();
  notifyListeners();
}

}  // namespace tolva
