/*
 * Tests Observable's rules during notifyListeners through ScopedListener, whose reset or
 * destruction takes its callback off the model: a listener removed mid-notification is skipped,
 * one added mid-notification waits for the next one, and a listener may remove itself.
 */
#include "core/observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolva {
namespace {

class Model : public Observable {
 public:
  // Makes the protected notifyListeners callable from the tests.
  void changed() { notifyListeners(); }
};

TEST(Observable, SkipsListenerRemovedDuringNotification) {
  Model model;
  std::vector<std::string> calls;
  // The second listener's receiver goes away while the first one runs.
  auto receiver = std::make_unique<ScopedListener>();
  ScopedListener first(model, [&] {
    calls.push_back("first");
    // Destroying the second ScopedListener here must keep its callback from running in this same
    // notification.
    receiver.reset();
  });
  *receiver = ScopedListener(model, [&] { calls.push_back("second"); });

  model.changed();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST(Observable, ListenerAddedDuringNotificationWaitsForTheNextOne) {
  Model model;
  int added = 0;
  ScopedListener late;
  bool registered = false;
  ScopedListener first(model, [&] {
    // The flag keeps the second notification from replacing late, so exactly one late callback
    // exists.
    if (registered) return;
    registered = true;
    late = ScopedListener(model, [&] { ++added; });
  });

  model.changed();
  // The listener added during the first notification is not called until the second one.
  EXPECT_EQ(added, 0);
  model.changed();
  EXPECT_EQ(added, 1);
}

TEST(Observable, ListenerMayRemoveItself) {
  Model model;
  int calls = 0;
  ScopedListener self;
  self = ScopedListener(model, [&] {
    ++calls;
    // After this reset the second changed() must call nothing.
    self.reset();
  });

  model.changed();
  model.changed();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tolva
