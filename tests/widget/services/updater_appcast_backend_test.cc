// The Linux updater against a loopback HTTP server: fetching, choosing,
// presenting, and the signature check on the downloaded bytes.
#include "plugins/updater_appcast_backend.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <sstream>

#include "widget/services/loopback_server.h"
#include "widget/services/private_session_bus.h"

namespace tolva {
namespace {

using testing_bus::runUntil;

// Encodes bytes with GLib's base64 and frees GLib's buffer after copying it into a std::string.
// The public key and every signature go through it, so both use the same encoding.
std::string base64(const unsigned char* data, std::size_t size) {
  gchar* text = g_base64_encode(data, size);
  std::string result(text);
  g_free(text);
  return result;
}

// Records each presenter call as one line in events, so a test compares the whole sequence of
// calls. showUpdate and notifyUpdate also keep the item and the download callable, so the download
// can be run afterwards.
class RecordingPresenter : public UpdatePresenter {
 public:
  void showUpToDate(const std::string& version) override { events.push_back("up to date " + version); }
  void showUpdate(const AppcastItem& item, const std::string&, Download d) override {
    events.push_back("update " + item.version);
    offered = item;
    download = d;
  }
  void showCheckFailed(UpdateCheckFailure failure) override {
    // Any failure other than serverUnreachable is recorded as unusable.
    events.push_back(failure == UpdateCheckFailure::serverUnreachable ? "failed: unreachable" : "failed: unusable");
  }
  void notifyUpdate(const AppcastItem& item, const std::string&, Download d) override {
    events.push_back("notify " + item.version);
    offered = item;
    download = d;
  }
  std::vector<std::string> events;
  std::optional<AppcastItem> offered;
  // Stays default-constructed until showUpdate or notifyUpdate assigns one. The keyless test
  // checks that it converts to false.
  Download download;
};

struct UpdaterFixture : ::testing::Test {
  LoopbackServer server;
  std::string home;
  std::string publicKey;
  // Each test gets a fresh keypair from crypto_sign_keypair. Only the public half reaches the
  // backend, in base64; sign() uses this secret half unless told otherwise.
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
  // Every backend the fixture builds shares this presenter, so events pile up until a test clears
  // them.
  std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
  std::unique_ptr<AppcastUpdaterBackend> backend;

  void SetUp() override {
    // sodium_init returns 0 on first success and 1 if libsodium is already initialised, so any
    // non-negative value passes. Key generation below needs it done first.
    ASSERT_GE(sodium_init(), 0);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_keypair(pk, secretKey);
    publicKey = base64(pk, sizeof pk);
    // Each test gets its own temporary directory, and the backend's download and cache paths sit
    // under it, so file counts never see another test's files.
    gchar* dir = g_dir_make_tmp("tolva-updater-XXXXXX", nullptr);
    home = dir;
    g_free(dir);
    // Built only after home is set, because the settings embed directories under home.
    backend = makeBackend(publicKey);
  }
  void TearDown() override {
    // The backend is released first, then the whole tree is removed with rm -rf found on PATH. The
    // spawn's result is ignored.
    backend.reset();
    gchar* argv[] = {const_cast<gchar*>("rm"), const_cast<gchar*>("-rf"), const_cast<gchar*>(home.c_str()), nullptr};
    g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  std::unique_ptr<AppcastUpdaterBackend> makeBackend(const std::string& key) {
    // The current version is 1.0.0, which every feed is compared against. With the trailing true,
    // and the true given to SoupUpdateFetcher, the loopback http URLs are accepted; the strict
    // test passes false and has them rejected.
    AppcastUpdaterSettings settings{"1.0.0", key, home + "/Downloads", home + "/cache/updates", true};
    return std::make_unique<AppcastUpdaterBackend>(settings, std::make_shared<SoupUpdateFetcher>(true), presenter);
  }

  // Produces a base64 detached signature, as the feed carries it. Passing another secret key gives
  // a signature the published public key must reject.
  std::string sign(const std::string& bytes, const unsigned char* withKey = nullptr) {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         withKey ? withKey : secretKey);
    return base64(signature, sizeof signature);
  }

  // Publishes `version` for Linux with the archive `bytes` signed by `signature`.
  std::string item(const std::string& version, const std::string& bytes, const std::string& signature,
                   const std::string& os = "linux", std::optional<std::size_t> length = std::nullopt) {
    // Each release is served at its own path, so requests for one archive can be counted.
    // Publishing the same version again replaces its bytes.
    std::string path = "/tolva-" + version + ".tar.gz";
    server.bodies[path] = bytes;
    // The length attribute defaults to the real byte count. A test can declare more, as the
    // 100-byte case does for the 7-byte "archive", so the download comes up short.
    return "<item><title>" + version + "</title><sparkle:version>" + version +
           "</sparkle:version><sparkle:releaseNotesLink>https://tolva.ai/notes</sparkle:releaseNotesLink>"
           "<enclosure url=\"" + server.url(path) + "\" length=\"" + std::to_string(length.value_or(bytes.size())) +
           "\" sparkle:os=\"" + os + "\" sparkle:edSignature=\"" + signature + "\"/></item>";
  }

  // Replaces the whole feed, so a later publish drops earlier items.
  void publish(const std::string& items) {
    server.bodies["/appcast.xml"] =
        "<?xml version=\"1.0\"?><rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/"
        "sparkle\"><channel>" + items + "</channel></rss>";
  }

  // `feed` is a path on the loopback server or a whole URL.
  void check(bool inBackground, const std::string& feed = "/appcast.xml") {
    // A leading slash means a path on the loopback server; anything else, such as the closed-port
    // URL, is used as given. Calling result() makes a rejected URL throw here.
    backend->setFeedURL(feed[0] == '/' ? server.url(feed) : feed).result();
    // The check is asynchronous. runUntil spins the main loop until it is done, and result()
    // rethrows any error the check raised.
    auto task = backend->runCheck(inBackground);
    ASSERT_TRUE(runUntil([&] { return task.done(); }));
    task.result();
  }

  // The download's outcome: the saved file's content, or the error.
  std::string downloadOffered() {
    // Dereferencing offered assumes an update or a notification has already been presented.
    auto task = presenter->download(*presenter->offered);
    EXPECT_TRUE(runUntil([&] { return task.done(); }));
    // On success the task yields the saved file's path, and its bytes are read back whole. A
    // thrown error becomes a string starting with "error: ", so one comparison covers either
    // outcome.
    try {
      std::string path = task.result();
      std::ifstream in(path, std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      return content.str();
    } catch (const std::exception& error) {
      return std::string("error: ") + error.what();
    }
  }

  std::size_t filesIn(const std::string& dir) {
    std::size_t count = 0;
    // When g_dir_open fails, for example because the directory was never created, the count stays
    // 0.
    if (GDir* handle = g_dir_open(dir.c_str(), 0, nullptr)) {
      while (g_dir_read_name(handle)) ++count;
      g_dir_close(handle);
    }
    return count;
  }
};

// The feed holds 1.1.0, the expected 1.2.0, and a 9.0.0 marked for macOS. Only 1.2.0 may be
// offered: the macOS item is passed over despite its higher version.
TEST_F(UpdaterFixture, InteractiveCheckOffersTheNewestLinuxReleaseAndSavesItOnceVerified) {
  std::string archive = "release archive bytes 1.2.0";
  publish(item("1.1.0", "old", sign("old")) + item("1.2.0", archive, sign(archive)) +
          item("9.0.0", "mac", sign("mac"), "macos"));
  check(false);
  EXPECT_EQ(presenter->events, std::vector<std::string>{"update 1.2.0"});
  EXPECT_EQ(downloadOffered(), archive);
  // A verified download leaves exactly one file in Downloads and nothing in the cache directory.
  EXPECT_EQ(filesIn(home + "/Downloads"), 1u);
  EXPECT_EQ(filesIn(home + "/cache/updates"), 0u);
}

TEST_F(UpdaterFixture, ABadSignatureMeansNothingIsHandedToTheUser) {
  unsigned char otherPk[crypto_sign_PUBLICKEYBYTES], otherSk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(otherPk, otherSk);
  // Each case must be rejected: signed with another secret key, a signature over other bytes, or a
  // declared length of 100 for 7 bytes. The update is still offered in every case, but its
  // download must fail and leave both directories empty.
  const std::pair<const char*, std::string> cases[] = {
      {"signed by another key", item("1.2.0", "archive", sign("archive", otherSk))},
      {"signature of other bytes", item("1.2.0", "archive", sign("tampered"))},
      {"shorter than declared", item("1.2.0", "archive", sign("archive"), "linux", 100)},
  };
  for (const auto& [name, feed] : cases) {
    presenter->events.clear();
    publish(feed);
    check(false);
    ASSERT_EQ(presenter->events, std::vector<std::string>{"update 1.2.0"}) << name;
    // rfind at position 0 matches only at the start, so this asserts that the outcome begins with
    // "error: ".
    EXPECT_EQ(downloadOffered().rfind("error: ", 0), 0u) << name;
    EXPECT_EQ(filesIn(home + "/Downloads"), 0u) << name;
    EXPECT_EQ(filesIn(home + "/cache/updates"), 0u) << name;
  }
}

// When nothing is newer, a background check records nothing, while an interactive check of the
// same feed says up to date. Two background checks of 1.0.1 yield a single notification, so a
// release is announced only once.
TEST_F(UpdaterFixture, BackgroundChecksStaySilentUnlessThereIsNewsAndNotifyOncePerRelease) {
  publish(item("1.0.0", "same", sign("same")));
  check(true);
  EXPECT_TRUE(presenter->events.empty());
  check(false);
  EXPECT_EQ(presenter->events, std::vector<std::string>{"up to date 1.0.0"});

  presenter->events.clear();
  publish(item("1.0.1", "new", sign("new")));
  check(true);
  check(true);
  EXPECT_EQ(presenter->events, std::vector<std::string>{"notify 1.0.1"});
}

// A port on the loopback interface that nothing listens on.
int closedPort() {
  // Binds a TCP socket to a loopback port chosen by the system, reads the port back, and closes
  // the socket without listening. Connections to that port are then refused.
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  g_socket_bind(socket, any, TRUE, nullptr);
  GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
  int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_object_unref(any);
  g_object_unref(loopback);
  g_object_unref(socket);
  return port;
}

// Covers a body one byte over kMaxAppcastBytes, truncated XML, an unserved path, a redirect to a
// plain-http host, and a closed port. Only the closed port counts as unreachable.
TEST_F(UpdaterFixture, FeedsThatCannotBeUsedFailTheCheckInPlainWordsAndLogTheReason) {
  server.bodies["/huge.xml"] = std::string(kMaxAppcastBytes + 1, ' ');
  server.bodies["/broken.xml"] = "<rss><channel><item>";
  server.redirects["/away.xml"] = "http://example.invalid/appcast.xml";
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(closedPort()) + "/appcast.xml";
  const std::tuple<std::string, const char*, const char*> cases[] = {
      {"/huge.xml", "failed: unusable", "larger than the limit"},
      {"/broken.xml", "failed: unusable", "not well-formed"},
      {"/missing.xml", "failed: unusable", "404"},
      {"/away.xml", "failed: unusable", "redirect away from https"},
      {unreachable, "failed: unreachable", "[update] check failed: "},
  };
  for (const auto& [feed, event, reason] : cases) {
    presenter->events.clear();
    ::testing::internal::CaptureStdout();
    // The background check runs first and must add no event; the interactive check adds exactly
    // one.
    check(true, feed);
    check(false, feed);
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(presenter->events, std::vector<std::string>{event}) << feed << ": background checks fail silently";
    // Both checks' output is one captured string: it must begin with the prefix, and the reason
    // may appear anywhere in it.
    EXPECT_EQ(log.rfind("[update] check failed: ", 0), 0u) << log;
    EXPECT_NE(log.find(reason), std::string::npos) << log;
  }
}

// With an empty public key, versions are still reported and notified, but no download callable is
// handed over.
TEST_F(UpdaterFixture, WithoutAPublicKeyChecksStillTellTheNewsButOfferNoDownload) {
  backend = makeBackend("");
  publish(item("1.0.0", "same", sign("same")));
  check(false);
  EXPECT_EQ(presenter->events, std::vector<std::string>{"up to date 1.0.0"});

  presenter->events.clear();
  publish(item("2.0.0", "archive", sign("archive")));
  check(true);
  check(false);
  // The background check notifies, then the interactive check shows the update, in that order.
  EXPECT_EQ(presenter->events, (std::vector<std::string>{"notify 2.0.0", "update 2.0.0"}));
  EXPECT_FALSE(presenter->download) << "nothing could verify a download";
  auto task = backend->downloadVerified(*presenter->offered);
  // downloadVerified itself throws, and a zero request count shows the archive was never fetched.
  EXPECT_THROW(task.result(), std::runtime_error);
  EXPECT_EQ(server.requests["/tolva-2.0.0.tar.gz"], 0) << "no unverifiable bytes are fetched";
}

TEST_F(UpdaterFixture, OnlyHttpsFeedsAreAccepted) {
  // With the flag false: a check before any feed is set throws logic_error, an https URL is
  // accepted, and the loopback http and file URLs throw invalid_argument. The fixture's backend
  // with the flag true still rejects non-loopback http.
  AppcastUpdaterSettings strict{"1.0.0", publicKey, home, home, false};
  AppcastUpdaterBackend product(strict, std::make_shared<SoupUpdateFetcher>(false), presenter);
  EXPECT_THROW(product.checkForUpdates(true).result(), std::logic_error) << "no feed set yet";
  EXPECT_NO_THROW(product.setFeedURL("https://downloads.tolva.ai/desktop/appcast-macos.xml").result());
  EXPECT_THROW(product.setFeedURL(server.url("/appcast.xml")).result(), std::invalid_argument);
  EXPECT_THROW(product.setFeedURL("file:///etc/passwd").result(), std::invalid_argument);
  EXPECT_THROW(backend->setFeedURL("http://example.com/appcast.xml").result(), std::invalid_argument)
      << "the test seam opens only the loopback interface";
}

TEST_F(UpdaterFixture, TheScheduleRepeatsBackgroundChecks) {
  publish(item("1.0.0", "same", sign("same")));
  backend->setFeedURL(server.url("/appcast.xml")).result();
  // Waiting for at least two feed requests within five seconds shows that the schedule fires more
  // than once. An interval of 0 is rejected.
  backend->setScheduledCheckInterval(1).result();
  EXPECT_TRUE(runUntil([&] { return server.requests["/appcast.xml"] >= 2; }, std::chrono::seconds(5)));
  EXPECT_THROW(backend->setScheduledCheckInterval(0).result(), std::invalid_argument);
}

}  // namespace
}  // namespace tolva
