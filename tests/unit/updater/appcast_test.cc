/*
 * Tests parseAppcast and findUpdate on Sparkle-style RSS feeds built by feed and item. Parsing
 * keeps only items with a "linux" enclosure and refuses malformed, non-RSS, channel-less,
 * DTD-bearing and oversized documents with AppcastError. findUpdate returns the newest
 * default-channel item that is newer than the running version, has a signature that decodes as
 * exactly 64 bytes of strict base64, and has an https enclosure URL. decodeEdSignature is checked
 * directly for that strictness.
 */
#include "updater/appcast.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

// Base64 of 64 bytes takes 22 four-character groups, so 88 characters, and the single leftover
// byte gives the "==" padding.
constexpr const char* kSignature =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+Pw==";

// The XML declaration plus its newline is 39 characters, which is why the DTD cases below take
// substr(39) and put their own prolog in front.
std::string feed(const std::string& items) {
  return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel><title>Tolva AI</title>)" +
         items + "</channel></rss>";
}

// extra is placed just before the enclosure, for example a sparkle:channel element. An empty url
// gives an https download link built from the version, and every enclosure has length 1234.
std::string item(const std::string& version, const std::string& os, const std::string& extra = "",
                 const std::string& signature = kSignature, const std::string& url = "") {
  std::string href = url.empty() ? "https://downloads.tolva.ai/desktop/tolva-" + version + ".tar.gz" : url;
  return "<item><title>Tolva AI " + version + "</title><link>https://tolva.ai/releases/" + version +
         "</link><sparkle:version>" + version +
         "</sparkle:version><sparkle:releaseNotesLink>https://tolva.ai/notes/" + version +
         "</sparkle:releaseNotesLink>" + extra + "<enclosure url=\"" + href + "\" length=\"1234\" sparkle:os=\"" + os +
         "\" sparkle:edSignature=\"" + signature + "\" type=\"application/octet-stream\"/></item>";
}

TEST(Appcast, KeepsOnlyLinuxEnclosuresWithTheirDetails) {
  auto items = parseAppcast(feed(item("1.1", "macos") + item("1.2", "linux") + item("1.3", "windows")));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].version, "1.2");
  EXPECT_EQ(items[0].displayVersion, "1.2");
  EXPECT_EQ(items[0].title, "Tolva AI 1.2");
  EXPECT_EQ(items[0].link, "https://tolva.ai/releases/1.2");
  EXPECT_EQ(items[0].releaseNotesLink, "https://tolva.ai/notes/1.2");
  EXPECT_EQ(items[0].enclosureUrl, "https://downloads.tolva.ai/desktop/tolva-1.2.tar.gz");
  EXPECT_EQ(items[0].edSignature, kSignature);
  EXPECT_EQ(items[0].length, 1234u);
}

TEST(Appcast, ReadsTheVersionFromTheEnclosureAttributesToo) {
  // With no sparkle:version element, the enclosure's sparkle:version and
  // sparkle:shortVersionString attributes give version and displayVersion.
  auto items = parseAppcast(feed(R"(<item><enclosure url="https://d/t.tgz" sparkle:os="linux"
      sparkle:version="45" sparkle:shortVersionString="1.4"/></item>)"));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].version, "45");
  EXPECT_EQ(items[0].displayVersion, "1.4");
}

TEST(Appcast, AFeedWithoutLinuxReleasesOffersNothing) {
  auto items = parseAppcast(feed(item("9.0", "macos") + "<item><title>No enclosure</title></item>"));
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(findUpdate(items, "1.0"), std::nullopt);
}

TEST(Appcast, RefusesDocumentsThatAreNotSafeFeeds) {
  const std::pair<const char*, std::string> cases[] = {
      {"malformed XML", feed(item("1.2", "linux")).substr(0, 200)},
      {"not XML at all", "{\"version\": \"1.2\"}"},
      {"not RSS", "<html><body/></html>"},
      {"RSS without a channel", "<rss version=\"2.0\"/>"},
      {"an internal DTD with entities",
       "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>" +
           feed("<item><title>&b;</title></item>").substr(39)},
      {"an external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
           feed("<item><title>&x;</title></item>").substr(39)},
      {"a huge feed", feed(std::string(kMaxAppcastBytes, ' '))},
  };
  for (const auto& [name, xml] : cases) EXPECT_THROW(parseAppcast(xml), AppcastError) << name;
  // Checks the message as well, so the entity feed is refused by the DTD check itself rather than
  // failing in some other way.
  try {
    parseAppcast(cases[4].second);
    FAIL();
  } catch (const AppcastError& error) {
    EXPECT_STREQ(error.what(), "the appcast declares a DTD") << "refused for the DTD, not by accident";
  }
}

// 1.3 is the newest non-beta item even though it is not listed last, and 2.0 is on the beta
// channel.
TEST(Appcast, FindUpdatePicksTheNewestSignedDefaultChannelRelease) {
  auto items = parseAppcast(feed(item("1.1", "linux") + item("1.3", "linux") + item("1.2", "linux") +
                                 item("2.0", "linux", "<sparkle:channel>beta</sparkle:channel>")));
  auto update = findUpdate(items, "1.0");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->version, "1.3") << "the beta channel is not offered";
  EXPECT_EQ(findUpdate(items, "1.3"), std::nullopt) << "up to date";
  // "1.3.0" compares equal to "1.3", and "1.4b1" is already newer than 1.3, so neither gets an
  // offer.
  EXPECT_EQ(findUpdate(items, "1.3.0"), std::nullopt);
  EXPECT_EQ(findUpdate(items, "1.4b1"), std::nullopt);
  EXPECT_EQ(findUpdate(parseAppcast(feed(item("1.2.0rc1", "linux"))), "1.2"), std::nullopt)
      << "a release candidate of the running version is older";
}

TEST(Appcast, ReleasesWithoutAUsableSignatureOrHttpsAreNeverOffered) {
  const std::pair<const char*, std::string> cases[] = {
      {"no signature", item("2.0", "linux", "", "")},
      {"not base64", item("2.0", "linux", "", std::string(86, '!') + "==")},
      {"63 bytes", item("2.0", "linux", "", std::string(84, 'A'))},
      {"65 bytes", item("2.0", "linux", "", std::string(88, 'A') + "AA==")},
      {"plain http", item("2.0", "linux", "", kSignature, "http://downloads.tolva.ai/t.tgz")},
      {"a file URL", item("2.0", "linux", "", kSignature, "file:///tmp/t.tgz")},
  };
  // Each unusable item is still parsed, giving two items; only findUpdate passes over it in favour
  // of 1.5.
  for (const auto& [name, xml] : cases) {
    auto items = parseAppcast(feed(xml + item("1.5", "linux")));
    ASSERT_EQ(items.size(), 2u) << name;
    auto update = findUpdate(items, "1.0");
    ASSERT_TRUE(update) << name;
    EXPECT_EQ(update->version, "1.5") << name << ": the newer but unusable release is skipped";
  }
}

TEST(Appcast, DecodesOnlyStrictBase64OfSixtyFourBytes) {
  auto decoded = decodeEdSignature(kSignature);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), 64u);
  EXPECT_EQ(static_cast<unsigned char>((*decoded)[63]), 63u);
  // A padding character followed by data is rejected even at the right length.
  EXPECT_EQ(decodeEdSignature(std::string(kSignature).substr(0, 86) + "=A"), std::nullopt);
  // A leading space is not skipped; the whole text must be base64.
  EXPECT_EQ(decodeEdSignature(std::string(" ") + std::string(kSignature).substr(1)), std::nullopt);
}

}  // namespace
}  // namespace tolva
