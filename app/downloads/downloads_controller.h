#pragma once
// DownloadsController: the downloads of this run. It picks each file's
// place (the download folder, a unique sanitised name), follows progress
// for the tab strip and tells the user when a download ends.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/lifetime.h"
#include "core/observable.h"
#include "webview/web_view.h"

namespace tolva {

// The failure reason of a download the user cancelled: not a failure to
// report.
inline constexpr const char* kDownloadCancelledReason = "cancelled";

enum class DownloadState { running, finished, failed };

struct DownloadItem {
  int id = 0;
  std::string path;  // where the file is written
  std::string fileName;
  double progress = 0;  // 0 to 1
  DownloadState state = DownloadState::running;
  std::string failure;  // the reason, once failed
};

// What the user is told when a download ends. A finished download offers
// to open the file or its folder.
struct DownloadNotice {
  std::string title;
  std::string body;
  std::optional<std::string> fileUri;    // open the file
  std::optional<std::string> folderUri;  // open its folder
};

struct DownloadsSeams {
  // The folder to save in (download_names.h: downloadFolderFor).
  std::function<std::string()> folder;
  std::function<void(const DownloadNotice&)> notify;
};

// The strip's view of the downloads: hidden when nothing runs and nothing
// failed since the last look.
struct DownloadsSummary {
  bool visible = false;
  std::string text;       // "Downloading report.pdf", "Download failed: report.pdf"
  double fraction = 0;    // of the running downloads together
  bool failed = false;
};

class DownloadsController : public Observable {
 public:
  explicit DownloadsController(DownloadsSeams seams);
  ~DownloadsController() { lifetime_.end(); }

  // A download outlives the tab that started it and may outlive this
  // controller: its events check this guard first.
  LifetimeGuard guard() const { return lifetime_.guard(); }

  // Where a starting download goes, or none when the folder cannot be
  // made (the download is then cancelled and the user told).
  std::optional<std::string> destinationFor(const DownloadStart& start);
  void onProgress(int id, double progress);
  void onFinished(int id, const std::string& path);
  void onFailed(int id, const std::string& reason);
  // The user saw the failure: the strip stops showing it.
  void dismissFailures();

  const std::vector<DownloadItem>& items() const { return items_; }
  DownloadsSummary summary() const;

 private:
  DownloadItem* find(int id);
  bool taken(const std::string& path) const;

  DownloadsSeams seams_;
  std::vector<DownloadItem> items_;
  bool failureShown_ = false;
  Lifetime lifetime_;
};

}  // namespace tolva
