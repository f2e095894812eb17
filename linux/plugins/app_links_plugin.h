#pragma once
// Delivery of "tolva:" links on Linux, over GApplication's "open" signal.
// The desktop entry declares x-scheme-handler/tolva; the desktop starts the
// program with the link as its argument, and GApplication forwards the
// arguments of a second start to the running instance as "open".
//
// The last link of the first "open" before any "activate" is the launch
// link; the links before it and every later link go to the stream. Links that arrive before the
// page listens are kept and handed over when it does.

#include <gtkmm/application.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/task.h"
#include "deeplinks/app_links.h"

namespace tolva {

class GApplicationAppLinks : public AppLinksPlugin {
 public:
  // Connects to the application's "open" and "activate" signals; build it
  // before the application runs. The order relative to the program's own
  // handlers of those signals does not matter.
  explicit GApplicationAppLinks(Gtk::Application& application);
  ~GApplicationAppLinks() override;

  std::unique_ptr<AppLinksSubscription> listen(LinkHandler onLink, ErrorHandler onError) override;
  Task<std::optional<std::string>> getInitialLink() override;

  // What the signals run; also usable directly by a program that forwards
  // links itself.
  void receiveOpen(const std::vector<std::string>& uris);
  void receiveActivate();

 private:
  class Subscription;
  void deliver(const std::string& uri);
  void settleLaunch(std::optional<std::string> link);

  sigc::connection openConnection_;
  sigc::connection activateConnection_;
  bool launchSettled_ = false;
  std::optional<std::string> launchLink_;
  std::vector<Completer<std::optional<std::string>>> launchWaiters_;
  std::deque<std::string> pending_;
  LinkHandler onLink_;
  ErrorHandler onError_;
  std::shared_ptr<int> listenerGeneration_ = std::make_shared<int>(0);
};

}  // namespace tolva
