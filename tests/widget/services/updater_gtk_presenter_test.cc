// The updater's dialogs: what the user reads and what the buttons do.
#include "plugins/updater_gtk_presenter.h"

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "plugins/updater_soup_fetcher.h"
#include "unit/bridge/fake_url_launcher.h"
#include "widget/services/loopback_server.h"
#include "widget/services/private_session_bus.h"

namespace tolva {
namespace {

using testing_bus::runFor;
using testing_bus::runUntil;

// The test runner starts GTK but not the C++ wrappers, which the
// presenter's gtkmm dialogs need.
struct GtkmmStarted : ::testing::Test {
  // gtkmm's internals are set up once per process through a function-local static, so later SetUp
  // calls skip it.
  void SetUp() override { static const bool started = (Gtk::init_gtkmm_internals(), true); (void)started; }

  std::shared_ptr<testing::FakeUrlLauncher> browser = std::make_shared<testing::FakeUrlLauncher>();
  // The presenter has no parent window and uses the fake launcher, whose launched list records
  // each URL a dialog opens.
  std::shared_ptr<GtkUpdatePresenter> presenter = std::make_shared<GtkUpdatePresenter>(nullptr, browser);
};

// Only visible message dialogs count, so a dialog counts as gone once it hides.
std::vector<Gtk::MessageDialog*> openDialogs() {
  std::vector<Gtk::MessageDialog*> dialogs;
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    auto* dialog = dynamic_cast<Gtk::MessageDialog*>(window);
    if (dialog && dialog->get_visible()) dialogs.push_back(dialog);
  }
  return dialogs;
}

std::string buttonLabel(Gtk::MessageDialog* dialog, Gtk::ResponseType response) {
  // A response with no button gives an empty label, which lets a test assert that a button is
  // absent.
  auto* button = dynamic_cast<Gtk::Button*>(dialog->get_widget_for_response(response));
  return button ? button->get_label() : "";
}

void closeAll() {
  // Answers each open dialog with CLOSE, then runs the main loop briefly so the presenter can
  // react before the next assertion.
  for (auto* dialog : openDialogs()) dialog->response(Gtk::ResponseType::CLOSE);
  runFor(std::chrono::milliseconds(50));
}

TEST_F(GtkmmStarted, SaysWhenTheUserIsUpToDate) {
  presenter->showUpToDate("1.0.0");
  auto dialogs = openDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->property_text().get_value(), "You're up to date.");
  closeAll();
  EXPECT_TRUE(openDialogs().empty());
}

TEST_F(GtkmmStarted, DownloadRunsTheVerifiedDownloadAndReportsItsFailure) {
  AppcastItem item;
  item.version = item.displayVersion = "1.2.0";
  item.releaseNotesLink = "https://tolva.ai/notes/1.2.0";
  int downloads = 0;
  // The callable counts its calls and throws inside the coroutine, so the error surfaces when the
  // presenter awaits the task. The co_return only makes the lambda a coroutine.
  presenter->showUpdate(item, "1.0.0", [&](const AppcastItem& offered) -> Task<std::string> {
    ++downloads;
    EXPECT_EQ(offered.version, "1.2.0");
    throw std::runtime_error("the download's signature does not verify; it was deleted");
    co_return "";
  });
  auto dialogs = openDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->property_text().get_value(), "Tolva AI 1.2.0 is available.");
  // ACCEPT starts the download. The wait ends when the only visible dialog is the failure dialog,
  // whose secondary text is the exception's message.
  dialogs[0]->response(Gtk::ResponseType::ACCEPT);
  ASSERT_TRUE(runUntil([&] {
    auto now = openDialogs();
    return now.size() == 1 && now[0]->property_text().get_value() == "The download failed.";
  }));
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(openDialogs()[0]->property_secondary_text().get_value(),
            "the download's signature does not verify; it was deleted");
  closeAll();
}

TEST_F(GtkmmStarted, LaterDownloadsNothing) {
  AppcastItem item;
  item.version = item.displayVersion = "1.2.0";
  int downloads = 0;
  presenter->showUpdate(item, "1.0.0", [&](const AppcastItem&) -> Task<std::string> {
    ++downloads;
    co_return "";
  });
  ASSERT_EQ(openDialogs().size(), 1u);
  // CANCEL must close the dialog without calling the download; 100 ms of main loop gives any
  // started download time to reach the counter.
  openDialogs()[0]->response(Gtk::ResponseType::CANCEL);
  runFor(std::chrono::milliseconds(100));
  EXPECT_EQ(downloads, 0);
  EXPECT_TRUE(openDialogs().empty());
}

TEST_F(GtkmmStarted, SaysInPlainWordsWhyACheckFailed) {
  const std::pair<UpdateCheckFailure, const char*> cases[] = {
      {UpdateCheckFailure::serverUnreachable,
       "Tolva AI could not reach the update server. Check your internet connection and try again."},
      {UpdateCheckFailure::unusableAnswer, "The update server did not send usable update information. Try again later."},
  };
  // Both failure kinds share one headline and differ only in the secondary text. closeAll between
  // cases keeps the one-dialog assertion valid.
  for (const auto& [failure, explanation] : cases) {
    presenter->showCheckFailed(failure);
    auto dialogs = openDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->property_text().get_value(), "Couldn't check for updates.");
    EXPECT_EQ(dialogs[0]->property_secondary_text().get_value(), explanation);
    closeAll();
  }
}

TEST_F(GtkmmStarted, WithoutADownloadTheReleasePageIsOfferedInTheBrowser) {
  struct Case {
    const char* link;
    const char* notes;
    const char* opened;  // by the accepting button; none means only "OK"
  };
  // An https release link wins over the notes link. With no link, the https notes link is used. A
  // plain-http link and a javascript: notes link are both refused, as is the empty case, so those
  // dialogs offer only OK.
  const Case cases[] = {
      {"https://tolva.ai/releases/1.2.0", "https://tolva.ai/notes/1.2.0", "https://tolva.ai/releases/1.2.0"},
      {"", "https://tolva.ai/notes/1.2.0", "https://tolva.ai/notes/1.2.0"},
      {"http://tolva.ai/releases/1.2.0", "javascript:alert(1)", nullptr},
      {"", "", nullptr},
  };
  for (const auto& c : cases) {
    browser->launched.clear();
    AppcastItem item;
    item.version = item.displayVersion = "1.2.0";
    item.link = c.link;
    item.releaseNotesLink = c.notes;
    // An empty Download means this build cannot install updates, so the dialog says so and offers
    // a page instead of a download.
    presenter->showUpdate(item, "1.0.0", {});
    auto dialogs = openDialogs();
    ASSERT_EQ(dialogs.size(), 1u) << c.link;
    EXPECT_EQ(dialogs[0]->property_text().get_value(), "Tolva AI 1.2.0 is available.");
    std::string explanation = dialogs[0]->property_secondary_text().get_value();
    EXPECT_EQ(explanation.rfind("You have version 1.0.0. This copy of Tolva AI cannot install updates by itself.", 0),
              0u) << explanation;
    // With nothing to open, the dialog has OK and no ACCEPT button, and closing it launches
    // nothing.
    if (!c.opened) {
      EXPECT_EQ(buttonLabel(dialogs[0], Gtk::ResponseType::OK), "OK");
      EXPECT_EQ(buttonLabel(dialogs[0], Gtk::ResponseType::ACCEPT), "");
      closeAll();
      EXPECT_TRUE(browser->launched.empty());
      continue;
    }
    EXPECT_EQ(buttonLabel(dialogs[0], Gtk::ResponseType::ACCEPT), "Open Release Page");
    dialogs[0]->response(Gtk::ResponseType::ACCEPT);
    ASSERT_TRUE(runUntil([&] { return !browser->launched.empty(); })) << c.link;
    EXPECT_EQ(browser->launched, std::vector<std::string>{c.opened});
    closeAll();
  }
}

// The whole interactive check of a build without an update key: the feed on
// a loopback server, the real fetcher and the real dialog.
TEST_F(GtkmmStarted, AnInteractiveCheckWithoutAKeyLeadsToTheReleasePage) {
  LoopbackServer server;
  // Both enclosures are for Linux. With no key in the settings, neither archive is fetched, as the
  // last assertion checks.
  server.bodies["/appcast.xml"] =
      "<?xml version=\"1.0\"?><rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/"
      "sparkle\"><channel><item><title>Tolva AI 1.2</title><link>https://tolva.ai/releases/1.2</link>"
      "<sparkle:version>1.2</sparkle:version><enclosure url=\"" + server.url("/tolva-1.2.tar.gz") +
      "\" sparkle:os=\"linux\" sparkle:edSignature=\"" + std::string(86, 'A') + "==\"/></item>"
      "<item><title>Tolva AI 1.2.0rc1</title><sparkle:version>1.2.0rc1</sparkle:version><enclosure url=\"" +
      server.url("/tolva-1.2.0rc1.tar.gz") + "\" sparkle:os=\"linux\" sparkle:edSignature=\"" +
      std::string(86, 'A') + "==\"/></item></channel></rss>";
  // At 1.2 the check says up to date, because 1.2.0rc1 counts as older, and ACCEPT on that dialog
  // opens nothing. At 1.1, 1.2 is offered, and accepting opens its release link.
  const std::tuple<const char*, const char*, std::vector<std::string>> cases[] = {
      {"1.2", "You're up to date.", {}},  // the release candidate is older than 1.2
      {"1.1", "Tolva AI 1.2 is available.", {"https://tolva.ai/releases/1.2"}},
  };
  for (const auto& [current, headline, opened] : cases) {
    browser->launched.clear();
    // The empty public key means no download is offered, so the dialog falls back to the release
    // page.
    AppcastUpdaterSettings settings{current, "", "/nonexistent", "/nonexistent", true};
    AppcastUpdaterBackend updater(settings, std::make_shared<SoupUpdateFetcher>(true), presenter);
    updater.setFeedURL(server.url("/appcast.xml")).result();
    updater.checkForUpdates(false).result();
    // The dialog is awaited on the main loop rather than assumed open as soon as result() returns.
    ASSERT_TRUE(runUntil([] { return !openDialogs().empty(); })) << current;
    auto* dialog = openDialogs()[0];
    EXPECT_EQ(dialog->property_text().get_value(), headline);
    dialog->response(Gtk::ResponseType::ACCEPT);
    runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(browser->launched, opened) << current;
    closeAll();
  }
  EXPECT_EQ(server.requests["/tolva-1.2.tar.gz"], 0);
}

}  // namespace
}  // namespace tolva
