#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/url_launcher.h"

namespace tolva::testing {

// Records the URIs it is asked to launch and answers as told.
class FakeUrlLauncher : public UrlLauncher {
 public:
  enum class Answer { launched, refused, throws };
  Answer answer = Answer::launched;
  std::vector<std::string> launched;

  Task<bool> launch(const std::string& uri) override {
    launched.push_back(uri);
    if (answer == Answer::throws) throw std::runtime_error("no handler for scheme");
    co_return answer == Answer::launched;
  }
};

}  // namespace tolva::testing
