#pragma once
// The Linux appcast updater behind AutoUpdaterBackend: fetches the feed,
// keeps the Linux releases, compares them with the running version, and
// shows the outcome through an UpdatePresenter. A download is offered only
// for a release with a well-formed signature, and is handed to the user only
// after its bytes verify against the update public key. A build without that
// key still checks the feed and sends the user to the release's web page.

#include <glib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/lifetime.h"
#include "plugins/updater_soup_fetcher.h"
#include "updater/appcast.h"
#include "updater/auto_updater_backend.h"

namespace tolva {

// Why an interactive check has no answer for the user.
enum class UpdateCheckFailure {
  serverUnreachable,  // no connection to the update server
  unusableAnswer,     // the server answered, but not with a usable feed
};

class UpdatePresenter {
 public:
  // Downloads and verifies the release; completes with the saved file's
  // path, or throws. Empty when this build cannot verify a download (it has
  // no update key): the release's web page is offered instead.
  using Download = std::function<Task<std::string>(const AppcastItem& item)>;

  virtual ~UpdatePresenter() = default;
  // Interactive checks. The technical reason of a failure is in the log.
  virtual void showUpToDate(const std::string& currentVersion) = 0;
  virtual void showUpdate(const AppcastItem& item, const std::string& currentVersion, Download download) = 0;
  virtual void showCheckFailed(UpdateCheckFailure failure) = 0;
  // Background checks: one notification for a newer release.
  virtual void notifyUpdate(const AppcastItem& item, const std::string& currentVersion, Download download) = 0;
};

struct AppcastUpdaterSettings {
  std::string currentVersion;
  std::string publicKeyBase64;
  std::string downloadDirectory;   // where verified downloads are put
  std::string stagingDirectory;    // private folder for unverified bytes
  bool allowLoopbackHttp = false;  // tests only
};

// The settings of the product: TOLVA_VERSION, the build's update key, the
// user's download folder and $XDG_CACHE_HOME/tolva/updates.
AppcastUpdaterSettings defaultUpdaterSettings();

class AppcastUpdaterBackend : public AutoUpdaterBackend {
 public:
  AppcastUpdaterBackend(AppcastUpdaterSettings settings, std::shared_ptr<UpdateFetcher> fetcher,
                        std::shared_ptr<UpdatePresenter> presenter);
  ~AppcastUpdaterBackend() override;
  AppcastUpdaterBackend(const AppcastUpdaterBackend&) = delete;
  AppcastUpdaterBackend& operator=(const AppcastUpdaterBackend&) = delete;

  // Throws for anything but an https address.
  Task<void> setFeedURL(std::string feedUrl) override;
  // Repeats background checks at this interval (whole seconds, at least 1).
  Task<void> setScheduledCheckInterval(int64_t seconds) override;
  // Starts a check and completes at once; throws when no feed is set.
  Task<void> checkForUpdates(bool inBackground) override;

  // The check itself, for tests that wait for its end.
  Task<void> runCheck(bool inBackground);
  // Downloads `item` to the staging folder, verifies it, and moves it to
  // the download folder. Unverified bytes never leave the staging folder.
  // Throws at once when this build has no update key.
  Task<std::string> downloadVerified(AppcastItem item);

 private:
  AppcastUpdaterSettings settings_;
  std::shared_ptr<UpdateFetcher> fetcher_;
  std::shared_ptr<UpdatePresenter> presenter_;
  std::string feedUrl_;
  guint timer_ = 0;
  std::optional<std::string> lastNotifiedVersion_;
  Lifetime lifetime_;
};

}  // namespace tolva
