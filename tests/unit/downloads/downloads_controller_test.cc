/*
 * Exercises DownloadsController against a real folder in the temp directory, named per process and
 * test and removed in TearDown. destinationFor names a download's file and makes the folder.
 * onProgress, onFinished and onFailed update that entry, and summary() gives the text and the mean
 * fraction. A finished or failed download sends one notice through the notify hook; a cancel and
 * unknown ids send none.
 */
#include "downloads/downloads_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tolva {
namespace {

namespace fs = std::filesystem;

struct DownloadsFixture : testing::Test {
  // The process id and test name keep parallel runs and separate tests out of each other's
  // folders.
  fs::path root = fs::temp_directory_path() / ("tolva-downloads-" + std::to_string(::getpid()) + "-" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path folder = root / "Downloads";
  std::vector<DownloadNotice> notices;
  int changes = 0;
  DownloadsController downloads{{.folder = [this] { return folder.string(); },
                                 .notify = [this](const DownloadNotice& notice) { notices.push_back(notice); }}};
  // Counts the controller's change notifications; the last test expects none for unknown ids.
  ScopedListener listener{downloads, [this] { ++changes; }};

  void TearDown() override { fs::remove_all(root); }
};

TEST_F(DownloadsFixture, AMissingFolderIsMadeAndSameNamesStayApartEvenBeforeTheirFilesExist) {
  auto first = downloads.destinationFor({1, "../report.pdf", false});
  // The first destination counts as taken before any file exists, so the second report.pdf gets
  // (1); the ../ was already stripped from the first.
  auto second = downloads.destinationFor({2, "report.pdf", false});
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(first, (folder / "report.pdf").string());
  EXPECT_EQ(second, (folder / "report (1).pdf").string());
  // A file already on disk is taken as well.
  std::ofstream(folder / "old.txt") << "x";
  EXPECT_EQ(downloads.destinationFor({3, "old.txt", false}), (folder / "old (1).txt").string());
}

TEST_F(DownloadsFixture, ProgressShowsInTheSummaryAndAFinishedDownloadOffersFileAndFolder) {
  downloads.destinationFor({1, "a.zip", false});
  downloads.onProgress(1, 0.25);
  DownloadsSummary summary = downloads.summary();
  EXPECT_TRUE(summary.visible);
  EXPECT_EQ(summary.text, "Downloading a.zip");
  EXPECT_DOUBLE_EQ(summary.fraction, 0.25);
  downloads.destinationFor({2, "b.zip", false});
  downloads.onProgress(2, 0.75);
  EXPECT_EQ(downloads.summary().text, "Downloading 2 files");
  // Two downloads at 0.25 and 0.75 show their mean, 0.5.
  EXPECT_DOUBLE_EQ(downloads.summary().fraction, 0.5);

  downloads.onFinished(1, "");
  downloads.onFinished(2, "/elsewhere/chosen name.zip");  // the user chose where
  EXPECT_FALSE(downloads.summary().visible);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].title, "Download complete");
  EXPECT_EQ(notices[0].body, "a.zip");
  EXPECT_EQ(notices[0].fileUri, "file://" + (folder / "a.zip").string());
  EXPECT_EQ(notices[0].folderUri, "file://" + folder.string());
  EXPECT_EQ(notices[1].body, "chosen name.zip");
  EXPECT_EQ(notices[1].folderUri, "file:///elsewhere");
}

TEST_F(DownloadsFixture, AFailureSaysSoUntilDismissedAndACancelSaysNothing) {
  downloads.destinationFor({1, "a.zip", false});
  downloads.destinationFor({2, "b.zip", false});
  downloads.onFailed(1, "Connection reset");
  // onFinished after onFailed must not turn the failure into a completion notice.
  downloads.onFinished(1, "");  // the engine reports the end of a failed download too
  // kDownloadCancelledReason marks a cancel: no notice is sent, and the entry is removed.
  downloads.onFailed(2, kDownloadCancelledReason);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].title, "Download failed");
  EXPECT_EQ(notices[0].body, "a.zip: Connection reset");
  EXPECT_EQ(notices[0].fileUri, std::nullopt);
  EXPECT_EQ(downloads.summary().text, "Download failed: a.zip");
  EXPECT_TRUE(downloads.summary().failed);
  downloads.dismissFailures();
  EXPECT_FALSE(downloads.summary().visible);
  EXPECT_EQ(downloads.items().size(), 1u) << "a cancelled download leaves no trace";
}

TEST_F(DownloadsFixture, AFolderThatCannotBeMadeCancelsTheDownloadAndSaysWhy) {
  fs::create_directories(root);
  // A plain file named Downloads blocks creating the folder, so destinationFor returns nullopt and
  // reports the failure.
  std::ofstream(root / "Downloads") << "a file where the folder should be";
  EXPECT_EQ(downloads.destinationFor({1, "a.zip", false}), std::nullopt);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].title, "Download failed");
  EXPECT_TRUE(downloads.summary().failed);
}

TEST_F(DownloadsFixture, UnknownIdentifiersChangeNothing) {
  downloads.onProgress(9, 0.5);
  downloads.onFinished(9, "/x");
  downloads.onFailed(9, "boom");
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(notices.empty());
}

}  // namespace
}  // namespace tolva
