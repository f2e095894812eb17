// The updater's dialogs: what the user reads and what the buttons do.
#include "plugins/updater_gtk_presenter.h"

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "widget/services/private_session_bus.h"

namespace tolva {
namespace {

using testing_bus::runFor;
using testing_bus::runUntil;

// The test runner starts GTK but not the C++ wrappers, which the
// presenter's gtkmm dialogs need.
struct GtkmmStarted : ::testing::Test {
  void SetUp() override { static const bool started = (Gtk::init_gtkmm_internals(), true); (void)started; }
};

std::vector<Gtk::MessageDialog*> openDialogs() {
  std::vector<Gtk::MessageDialog*> dialogs;
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    auto* dialog = dynamic_cast<Gtk::MessageDialog*>(window);
    if (dialog && dialog->get_visible()) dialogs.push_back(dialog);
  }
  return dialogs;
}

void closeAll() {
  for (auto* dialog : openDialogs()) dialog->response(Gtk::ResponseType::CLOSE);
  runFor(std::chrono::milliseconds(50));
}

TEST_F(GtkmmStarted, SaysWhenTheUserIsUpToDate) {
  auto presenter = std::make_shared<GtkUpdatePresenter>(nullptr);
  presenter->showUpToDate("1.0.0");
  auto dialogs = openDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->property_text().get_value(), "You're up to date.");
  closeAll();
  EXPECT_TRUE(openDialogs().empty());
}

TEST_F(GtkmmStarted, DownloadRunsTheVerifiedDownloadAndReportsItsFailure) {
  auto presenter = std::make_shared<GtkUpdatePresenter>(nullptr);
  AppcastItem item;
  item.version = item.displayVersion = "1.2.0";
  item.releaseNotesLink = "https://tolva.ai/notes/1.2.0";
  int downloads = 0;
  presenter->showUpdate(item, "1.0.0", [&](const AppcastItem& offered) -> Task<std::string> {
    ++downloads;
    EXPECT_EQ(offered.version, "1.2.0");
    throw std::runtime_error("the download's signature does not verify; it was deleted");
    co_return "";
  });
  auto dialogs = openDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->property_text().get_value(), "Tolva AI 1.2.0 is available.");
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
  auto presenter = std::make_shared<GtkUpdatePresenter>(nullptr);
  AppcastItem item;
  item.version = item.displayVersion = "1.2.0";
  int downloads = 0;
  presenter->showUpdate(item, "1.0.0", [&](const AppcastItem&) -> Task<std::string> {
    ++downloads;
    co_return "";
  });
  ASSERT_EQ(openDialogs().size(), 1u);
  openDialogs()[0]->response(Gtk::ResponseType::CANCEL);
  runFor(std::chrono::milliseconds(100));
  EXPECT_EQ(downloads, 0);
  EXPECT_TRUE(openDialogs().empty());
}

}  // namespace
}  // namespace tolva
