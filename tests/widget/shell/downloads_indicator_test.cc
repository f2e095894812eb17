/*
 * Drives a DownloadsController through starting a download, progress, failure and dismissal, and
 * checks that the DownloadsIndicator bound to it shows, relabels and hides itself to match.
 */
#include "downloads/gtk/downloads_indicator.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

class DownloadsIndicatorTest : public testing::GtkmmFixtureBase, public ::testing::Test {
 protected:
  // The folder callback returns this member, so downloads go under the test temp directory that
  // TearDown removes.
  std::string folder = ::testing::TempDir() + "tolva-indicator-downloads";
  DownloadsController downloads{{.folder = [this] { return folder; }, .notify = {}}};
  DownloadsIndicator indicator{downloads};

  void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(DownloadsIndicatorTest, ShowsRunningDownloadsAndAFailureThenHides) {
  EXPECT_FALSE(indicator.get_visible());
  downloads.destinationFor({1, "a.zip", false});
  downloads.onProgress(1, 0.4);
  EXPECT_TRUE(indicator.get_visible());
  EXPECT_EQ(indicator.label().get_text(), "Downloading a.zip");
  EXPECT_DOUBLE_EQ(indicator.progressBar().get_fraction(), 0.4);

  // After a failure the progress bar hides, but the indicator stays visible with the failure label
  // and the downloads-failed class until dismissFailures is called.
  downloads.onFailed(1, "Connection reset");
  EXPECT_TRUE(indicator.get_visible());
  EXPECT_EQ(indicator.label().get_text(), "Download failed: a.zip");
  EXPECT_FALSE(indicator.progressBar().get_visible());
  EXPECT_TRUE(indicator.has_css_class("downloads-failed"));

  downloads.dismissFailures();
  EXPECT_FALSE(indicator.get_visible());
}

}  // namespace
}  // namespace tolva
