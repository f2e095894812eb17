/*
 * Checks an appcast feed for a newer release, then downloads, verifies and saves its archive.
 * runCheck fetches and parses the feed, then reports to the presenter. It hands over a download
 * callback only when the build's key decodes, and that callback runs downloadVerified.
 * downloadVerified stages the bytes privately, checks their length and Ed25519 signature, and only
 * then moves the file to the download folder. A Lifetime guard stops pending coroutines once the
 * backend is gone, and a GLib timeout repeats background checks.
 */
#include "plugins/updater_appcast_backend.h"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <sodium.h>

#include <stdexcept>

#include "core/debug_log.h"
#include "plugins/updater_public_key.h"

namespace tolva {

namespace {

// Release archives are tens of megabytes; a feed without a length gets this
// ceiling, and a declared length is enforced exactly.
constexpr std::uint64_t kMaxDownloadBytes = 1024ull * 1024 * 1024;

std::optional<std::string> decodeKey(const std::string& base64) {
  // 32 bytes are 44 characters of base64 with one "=" of padding.
  if (base64.size() != 44 || base64[43] != '=') return std::nullopt;
  // Any character outside the base64 alphabet, such as whitespace, '-' or '_', rejects the key
  // before it is decoded.
  for (std::size_t i = 0; i < 43; ++i) {
    char c = base64[i];
    if (!g_ascii_isalnum(c) && c != '+' && c != '/') return std::nullopt;
  }
  gsize length = 0;
  guchar* decoded = g_base64_decode(base64.c_str(), &length);
  std::string key(reinterpret_cast<const char*>(decoded), length);
  g_free(decoded);
  // 44 characters with one '=' decode to 32 bytes; this compares them with libsodium's public key
  // length.
  if (key.size() != crypto_sign_PUBLICKEYBYTES) return std::nullopt;
  return key;
}

// A plain file name for the download, from the last segment of its URL.
std::string downloadNameFor(const AppcastItem& item) {
  std::string name;
  if (GUri* uri = g_uri_parse(item.enclosureUrl.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    gchar* basename = g_path_get_basename(g_uri_get_path(uri));
    name = basename;
    g_free(basename);
    g_uri_unref(uri);
  }
  // Only names made of these characters, not starting with '.', are kept. A URL path of "/" has
  // the basename "/", which fails, so the name becomes "tolva-<displayVersion>.download".
  bool plain = !name.empty() && name[0] != '.' && name.find_first_not_of(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-+") == std::string::npos;
  return plain ? name : "tolva-" + item.displayVersion + ".download";
}

// Only UpdateConnectionError means the server was unreachable; parse errors and any other
// exception count as an unusable answer.
UpdateCheckFailure failureKindOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const UpdateConnectionError&) {
    return UpdateCheckFailure::serverUnreachable;
  } catch (...) {
    return UpdateCheckFailure::unusableAnswer;
  }
}

std::string uniquePath(const std::string& directory, const std::string& name) {
  std::string path = directory + "/" + name;
  // Tries "name", then "1-name", "2-name" and so on, until a path does not exist.
  for (int n = 1; g_file_test(path.c_str(), G_FILE_TEST_EXISTS); ++n) {
    path = directory + "/" + std::to_string(n) + "-" + name;
  }
  return path;
}

// Whether `file`'s bytes carry a valid Ed25519 signature `signatureBase64`
// by `publicKeyBase64`. False for malformed keys or signatures.
bool verifyUpdateSignature(const std::string& file, const std::string& signatureBase64,
                           const std::string& publicKeyBase64) {
  // sodium_init runs once per process; if it fails, every later verification returns false.
  static const bool ready = sodium_init() >= 0;
  auto key = decodeKey(publicKeyBase64);
  auto signature = decodeEdSignature(signatureBase64);
  if (!ready || !key || !signature) return false;
  GMappedFile* mapped = g_mapped_file_new(file.c_str(), FALSE, nullptr);
  if (!mapped) return false;
  // Checks the signature over the whole mapped file; libsodium returns 0 only for a valid one.
  bool valid = crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                           reinterpret_cast<const unsigned char*>(g_mapped_file_get_contents(mapped)),
                                           g_mapped_file_get_length(mapped),
                                           reinterpret_cast<const unsigned char*>(key->data())) == 0;
  g_mapped_file_unref(mapped);
  return valid;
}

}  // namespace

AppcastUpdaterSettings defaultUpdaterSettings() {
  AppcastUpdaterSettings settings;
  settings.currentVersion = TOLVA_VERSION;
  settings.publicKeyBase64 = kUpdatePublicKey;
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // Without a configured download folder, verified files go to the home folder.
  settings.downloadDirectory = downloads ? downloads : g_get_home_dir();
  settings.stagingDirectory = std::string(g_get_user_cache_dir()) + "/tolva/updates";
  return settings;
}

AppcastUpdaterBackend::AppcastUpdaterBackend(AppcastUpdaterSettings settings, std::shared_ptr<UpdateFetcher> fetcher,
                                             std::shared_ptr<UpdatePresenter> presenter)
    : settings_(std::move(settings)), fetcher_(std::move(fetcher)), presenter_(std::move(presenter)) {}

AppcastUpdaterBackend::~AppcastUpdaterBackend() {
  // Ending the lifetime first makes every suspended check or download see its guard as dead.
  // Removing the timer keeps its callback from running with a destroyed `this`.
  lifetime_.end();
  if (timer_) g_source_remove(timer_);
}

Task<void> AppcastUpdaterBackend::setFeedURL(std::string feedUrl) {
  if (!isAllowedUpdateUrl(feedUrl, settings_.allowLoopbackHttp)) {
    throw std::invalid_argument("the update feed must be an https address: " + feedUrl);
  }
  feedUrl_ = std::move(feedUrl);
  co_return;
}

Task<void> AppcastUpdaterBackend::setScheduledCheckInterval(int64_t seconds) {
  // The upper bound follows from g_timeout_add_seconds taking a guint, and zero is refused.
  if (seconds < 1 || seconds > G_MAXUINT) throw std::invalid_argument("the check interval is out of range");
  // Replacing the previous source keeps a single schedule running.
  if (timer_) g_source_remove(timer_);
  timer_ = g_timeout_add_seconds(
      static_cast<guint>(seconds),
      [](gpointer self) -> gboolean {
        auto* backend = static_cast<AppcastUpdaterBackend*>(self);
        // Each tick starts its own detached check without waiting for an earlier one. Ticks before
        // a feed is set do nothing but keep the timer alive.
        if (!backend->feedUrl_.empty()) detach(backend->runCheck(true));
        return G_SOURCE_CONTINUE;
      },
      this);
  co_return;
}

Task<void> AppcastUpdaterBackend::checkForUpdates(bool inBackground) {
  if (feedUrl_.empty()) throw std::logic_error("no update feed is set");
  // Returns without waiting; the check reports its outcome through the presenter itself.
  detach(runCheck(inBackground));
  co_return;
}

Task<void> AppcastUpdaterBackend::runCheck(bool inBackground) {
  auto alive = lifetime_.guard();
  std::exception_ptr failure;
  std::optional<AppcastItem> update;
  try {
    std::string feed = co_await fetcher_->fetchText(feedUrl_, kMaxAppcastBytes);
    // The backend may have been destroyed while the fetch was suspended.
    if (!alive) co_return;
    update = findUpdate(parseAppcast(feed), settings_.currentVersion, settings_.allowLoopbackHttp);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    debugPrint("[update] check failed: " + describeError(failure));
    // Background failures are only logged, never shown.
    if (!inBackground) presenter_->showCheckFailed(failureKindOf(failure));
    co_return;
  }
  if (!update) {
    if (!inBackground) presenter_->showUpToDate(settings_.currentVersion);
    co_return;
  }
  // Without the key no download could be verified, so none is offered; the
  // news itself still reaches the user.
  UpdatePresenter::Download download;
  if (decodeKey(settings_.publicKeyBase64)) {
    // The presenter may call this after the backend is destroyed, so the guard is checked before
    // `this` is used.
    download = [this, alive](const AppcastItem& item) -> Task<std::string> {
      if (!alive) throw std::runtime_error("the updater is gone");
      co_return co_await downloadVerified(item);
    };
  }
  // Interactive checks always answer. Background checks notify once per version, and the first
  // newer release found always notifies because lastNotifiedVersion_ starts empty.
  if (!inBackground) {
    presenter_->showUpdate(*update, settings_.currentVersion, download);
  } else if (lastNotifiedVersion_ != update->version) {
    // Daily checks would otherwise repeat the same news every day.
    lastNotifiedVersion_ = update->version;
    presenter_->notifyUpdate(*update, settings_.currentVersion, download);
  }
}

Task<std::string> AppcastUpdaterBackend::downloadVerified(AppcastItem item) {
  // Key, signature and URL are checked before any byte is fetched.
  if (!decodeKey(settings_.publicKeyBase64)) {
    throw std::runtime_error("this build has no update key to verify a download");
  }
  if (!decodeEdSignature(item.edSignature)) throw std::runtime_error("the release has no valid signature");
  if (!isAllowedUpdateUrl(item.enclosureUrl, settings_.allowLoopbackHttp)) {
    throw std::runtime_error("refusing a non-https download");
  }
  // Mode 0700 keeps unverified bytes out of other users' reach.
  if (g_mkdir_with_parents(settings_.stagingDirectory.c_str(), 0700) != 0) {
    throw std::runtime_error("cannot create " + settings_.stagingDirectory);
  }
  std::string name = downloadNameFor(item);
  std::string staged = settings_.stagingDirectory + "/" + name + ".part";
  std::exception_ptr failure;
  try {
    // A declared length is the exact limit; without one, the 1 GiB ceiling applies.
    co_await fetcher_->downloadTo(item.enclosureUrl, staged, item.length.value_or(kMaxDownloadBytes));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure && item.length) {
    GStatBuf info;
    if (g_stat(staged.c_str(), &info) != 0 || static_cast<std::uint64_t>(info.st_size) != *item.length) {
      failure = std::make_exception_ptr(std::runtime_error("the download's size differs from the feed's"));
    }
  }
  if (!failure && !verifyUpdateSignature(staged, item.edSignature, settings_.publicKeyBase64)) {
    failure = std::make_exception_ptr(std::runtime_error("the download's signature does not verify; it was deleted"));
  }
  // Any failure deletes the staged file and rethrows the first error found.
  if (failure) {
    g_remove(staged.c_str());
    std::rethrow_exception(failure);
  }
  // The result is ignored here; a missing folder shows up as a failed rename and copy.
  g_mkdir_with_parents(settings_.downloadDirectory.c_str(), 0700);
  // A numbered prefix avoids overwriting an earlier download of the same name.
  std::string target = uniquePath(settings_.downloadDirectory, name);
  if (g_rename(staged.c_str(), target.c_str()) != 0) {
    // Another file system: copy, then drop the staged file.
    GObjectPtr<GFile> from = adoptGObject(g_file_new_for_path(staged.c_str()));
    GObjectPtr<GFile> to = adoptGObject(g_file_new_for_path(target.c_str()));
    GError* error = nullptr;
    bool copied = g_file_copy(from.get(), to.get(), G_FILE_COPY_NONE, nullptr, nullptr, nullptr, &error);
    // The staged file is removed whether or not the copy succeeded.
    g_remove(staged.c_str());
    if (!copied) {
      std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error("cannot save the download: " + message);
    }
  }
  co_return target;
}

}  // namespace tolva
