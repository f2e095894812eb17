/*
 * Keeps this run's downloads and the flag that lets the strip show a failure. destinationFor is
 * called first for each download and adds its item as running or failed; onProgress, onFinished
 * and onFailed act only on running items, so events for an unknown or ended download do nothing.
 * Each change notifies listeners, and endings also go to the notify seam. summary folds the list
 * into the strip's single line.
 */
#include "downloads/downloads_controller.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/debug_log.h"
#include "downloads/download_names.h"

namespace tolva {
namespace {

std::string baseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DownloadsController::DownloadsController(DownloadsSeams seams) : seams_(std::move(seams)) {}

DownloadItem* DownloadsController::find(int id) {
  for (auto& item : items_)
    if (item.id == id) return &item;
  return nullptr;
}

bool DownloadsController::taken(const std::string& path) const {
  std::error_code error;
  // symlink_status does not follow links, so a dangling link still counts as taken; on error the
  // status reports no file.
  if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return true;
  // Two downloads of one name at once: the first has not created its file yet.
  for (const auto& item : items_)
    if (item.state == DownloadState::running && item.path == path) return true;
  return false;
}

std::optional<std::string> DownloadsController::destinationFor(const DownloadStart& start) {
  // Without a folder seam the folder is empty, which the check below turns into a failed download.
  std::string folder = seams_.folder ? seams_.folder() : "";
  std::string name = sanitizeDownloadName(start.suggestedName);
  std::error_code error;
  // An existing folder is no error; the directory check after it also catches a path that exists
  // as a file.
  std::filesystem::create_directories(folder, error);
  if (folder.empty() || error || !std::filesystem::is_directory(folder, error)) {
    std::string reason = "the download folder " + folder + " cannot be created";
    debugPrint("[downloads] " + reason);
    // The failed item has no path; it still counts for the strip's failure text.
    items_.push_back({start.id, "", name, 0, DownloadState::failed, reason});
    failureShown_ = true;
    if (seams_.notify) seams_.notify({"Download failed", name + ": " + reason, std::nullopt, std::nullopt});
    notifyListeners();
    return std::nullopt;
  }
  // Numbering consults both the disk and the paths of downloads still running.
  std::string path = uniqueDownloadPath(folder, name, [this](const std::string& candidate) { return taken(candidate); });
  items_.push_back({start.id, path, baseName(path), 0, DownloadState::running, ""});
  notifyListeners();
  return path;
}

void DownloadsController::onProgress(int id, double progress) {
  DownloadItem* item = find(id);
  if (!item || item->state != DownloadState::running) return;
  // Values outside 0 to 1 are clamped, and an unchanged value sends no notification.
  progress = std::clamp(progress, 0.0, 1.0);
  if (progress == item->progress) return;
  item->progress = progress;
  notifyListeners();
}

void DownloadsController::onFinished(int id, const std::string& path) {
  DownloadItem* item = find(id);
  if (!item || item->state != DownloadState::running) return;
  item->state = DownloadState::finished;
  item->progress = 1;
  // An empty path keeps the one chosen in destinationFor.
  if (!path.empty()) {
    item->path = path;
    item->fileName = baseName(path);
  }
  debugPrint("[downloads] saved " + item->path);
  DownloadNotice notice{"Download complete", item->fileName, fileUriFor(item->path),
                        fileUriFor(parentFolder(item->path))};
  notifyListeners();
  if (seams_.notify) seams_.notify(notice);
}

void DownloadsController::onFailed(int id, const std::string& reason) {
  DownloadItem* item = find(id);
  if (!item || item->state != DownloadState::running) return;
  if (reason == kDownloadCancelledReason) {
    // A cancelled download leaves the list entirely, so it never shows as failed and sends no
    // notice.
    std::erase_if(items_, [id](const DownloadItem& entry) { return entry.id == id; });
    notifyListeners();
    return;
  }
  item->state = DownloadState::failed;
  item->failure = reason;
  failureShown_ = true;
  debugPrint("[downloads] failed: " + item->fileName + ": " + reason);
  DownloadNotice notice{"Download failed", item->fileName + ": " + reason, std::nullopt, std::nullopt};
  notifyListeners();
  if (seams_.notify) seams_.notify(notice);
}

void DownloadsController::dismissFailures() {
  if (!failureShown_) return;
  failureShown_ = false;
  notifyListeners();
}

DownloadsSummary DownloadsController::summary() const {
  DownloadsSummary summary;
  int running = 0;
  double progress = 0;
  const DownloadItem* lastRunning = nullptr;
  const DownloadItem* lastFailed = nullptr;
  for (const auto& item : items_) {
    if (item.state == DownloadState::running) {
      ++running;
      progress += item.progress;
      lastRunning = &item;
    } else if (item.state == DownloadState::failed) {
      lastFailed = &item;
    }
  }
  // One running download shows its name; several show a count and the mean progress, so two at 0.2
  // and 0.6 give 0.4. A failure shows only when nothing runs.
  if (running == 1) {
    summary = {true, "Downloading " + lastRunning->fileName, progress, false};
  } else if (running > 1) {
    summary = {true, "Downloading " + std::to_string(running) + " files", progress / running, false};
  } else if (failureShown_ && lastFailed) {
    // lastFailed is the latest failed item in the list, so a newer failure replaces an older one
    // in the text.
    summary = {true, "Download failed: " + lastFailed->fileName, 0, true};
  }
  return summary;
}

}  // namespace tolva
