#include "plugins/app_links_plugin.h"

#include <giomm/file.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

using ::testing::ElementsAre;

class AppLinksPluginTest : public testing::GtkmmFixtureBase, public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(application->register_application()); }
  void open(const std::string& uri) {
    application->open(Gio::File::create_for_commandline_arg(uri));
  }

  static std::string nextId() {
    static int count = 0;
    return "ai.tolva.applinkstest" + std::to_string(++count);
  }

  // Each test registers its own application: a registered name stays taken
  // on the session bus for the rest of the process.
  Glib::RefPtr<Gtk::Application> application = Gtk::Application::create(
      nextId(), Gio::Application::Flags::HANDLES_OPEN | Gio::Application::Flags::NON_UNIQUE);
  GApplicationAppLinks links{*application};
  std::vector<std::string> received;
};

TEST_F(AppLinksPluginTest, FirstOpenIsTheLaunchLinkAndLaterOnesStream) {
  auto launch = links.getInitialLink();  // asked inside the launch emission
  EXPECT_FALSE(launch.done());
  open("tolva://specs/abc?x=1#top");
  ASSERT_TRUE(launch.done());
  EXPECT_EQ(launch.result(), "tolva://specs/abc?x=1#top");  // the link text survives GFile

  open("tolva://specs/early");  // before anyone listens: kept
  auto subscription = links.listen([this](const std::string& link) { received.push_back(link); }, {});
  open("tolva:///specs/later");
  EXPECT_THAT(received, ElementsAre("tolva://specs/early", "tolva:///specs/later"));

  subscription.reset();
  open("tolva://specs/unheard");
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(AppLinksPluginTest, OfSeveralLaunchLinksTheLastIsTheLaunchLink) {
  // The page handles kept stream links before the launch link, and with no
  // web view yet the link it handles last wins: that must be the newest.
  auto launch = links.getInitialLink();
  application->open({Gio::File::create_for_commandline_arg("tolva://specs/one"),
                     Gio::File::create_for_commandline_arg("tolva://specs/two")});
  ASSERT_TRUE(launch.done());
  EXPECT_EQ(launch.result(), "tolva://specs/two");
  auto subscription = links.listen([this](const std::string& link) { received.push_back(link); }, {});
  EXPECT_THAT(received, ElementsAre("tolva://specs/one"));
}

TEST_F(AppLinksPluginTest, StartingWithoutALinkHasNoLaunchLink) {
  application->activate();
  auto launch = links.getInitialLink();
  ASSERT_TRUE(launch.done());
  EXPECT_EQ(launch.result(), std::nullopt);
  auto subscription = links.listen([this](const std::string& link) { received.push_back(link); }, {});
  open("tolva://specs/abc");
  EXPECT_THAT(received, ElementsAre("tolva://specs/abc"));
}

TEST_F(AppLinksPluginTest, AQueryThatMissedTheLaunchIsAnsweredWithNone) {
  auto launch = links.getInitialLink();
  ASSERT_TRUE(testing::runUntil([&] { return launch.done(); }));
  EXPECT_EQ(launch.result(), std::nullopt);
  open("tolva://specs/abc");  // later links still stream
  auto subscription = links.listen([this](const std::string& link) { received.push_back(link); }, {});
  EXPECT_THAT(received, ElementsAre("tolva://specs/abc"));
}

}  // namespace
}  // namespace tolva
