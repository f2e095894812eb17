#pragma once
// The appcast: an RSS feed of releases with the updater's "sparkle"
// namespace. Parsing is strict about the document's safety (no network, no
// entities, no DTD, bounded size) and loose about the items: an item this
// client cannot use is skipped, never an error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

inline constexpr const char* kSparkleNamespace = "http://www.andymatuschak.org/xml-namespaces/sparkle";
// Real feeds are a few kilobytes per release; anything near this is not one.
inline constexpr std::size_t kMaxAppcastBytes = 2 * 1024 * 1024;

struct AppcastError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One release for this platform, taken from an item's enclosure marked
// sparkle:os="linux".
struct AppcastItem {
  std::string title;
  std::string version;         // the machine version, compared for ordering
  std::string displayVersion;  // sparkle:shortVersionString, else the version
  std::string link;            // the item's <link>: the release's web page
  std::string releaseNotesLink;
  std::string enclosureUrl;
  std::string edSignature;     // base64 text as found in the feed
  std::optional<uint64_t> length;
  std::string channel;         // empty for the default channel
};

// The Linux releases of the feed, in feed order. Throws AppcastError for a
// document that is too large, not well-formed XML, has a DTD, or is not an
// RSS feed.
std::vector<AppcastItem> parseAppcast(std::string_view xml);

// The decoded signature when `text` is strict base64 of exactly 64 bytes
// (an Ed25519 signature); none otherwise.
std::optional<std::string> decodeEdSignature(std::string_view text);

// The web page that tells about `item` and where to get it, for builds that
// cannot install it themselves: the item's <link>, else its release notes
// (the enclosure is an archive, not a page). Only https addresses; empty
// when the feed names neither.
std::string releasePageOf(const AppcastItem& item);

// The newest release that is newer than `currentVersion`, on the default
// channel, with an https enclosure (or any when `allowInsecureUrls`, which
// only tests use) and a well-formed signature. An item without a valid
// signature is never offered, whatever its version.
std::optional<AppcastItem> findUpdate(const std::vector<AppcastItem>& items, std::string_view currentVersion,
                                      bool allowInsecureUrls = false);

}  // namespace tolva
