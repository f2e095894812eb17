/*
 * Parses an updater RSS feed with libxml2 into Linux release records and picks the update to
 * offer. parseAppcast checks the size, well-formedness, absence of a DTD and the rss/channel
 * structure. linuxReleaseOf then turns each item that has a Linux enclosure into an AppcastItem.
 * findUpdate filters those items by channel, signature shape, enclosure scheme and version, using
 * compareSparkleVersions and decodeEdSignature, and keeps the highest. releasePageOf picks an
 * https page for builds that cannot install the release themselves.
 */
#include "updater/appcast.h"

#include <glib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>

#include "core/text.h"
#include "updater/sparkle_version.h"

namespace tolva {

namespace {

using XmlDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

bool isNamed(const xmlNode* node, const char* name, const char* ns) {
  // Element names are compared exactly; a null ns means the node must be in no namespace or the
  // empty one, otherwise its namespace URI must match exactly.
  if (node->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(node->name), name) != 0) return false;
  if (!ns) return node->ns == nullptr || node->ns->href == nullptr || node->ns->href[0] == '\0';
  return node->ns && node->ns->href && std::strcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0;
}

// Only the literal text of the element: entity references are never
// expanded, so a feed cannot smuggle in content through them.
std::string textOf(const xmlNode* node) {
  std::string text;
  // Only direct children are read, so text inside nested elements is left out.
  for (const xmlNode* child = node->children; child; child = child->next) {
    if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content) {
      text += reinterpret_cast<const char*>(child->content);
    }
  }
  return text;
}

std::optional<std::string> attribute(const xmlNode* node, const char* name, const char* ns) {
  // With a namespace, only the namespaced attribute matches; without one, only an attribute that
  // has no namespace.
  xmlChar* value = ns ? xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(name), reinterpret_cast<const xmlChar*>(ns))
                      : xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(value));
  // libxml2 returns an allocated copy, so it is copied into a std::string and freed here.
  xmlFree(value);
  return trimWhitespace(std::move(text));
}

const xmlNode* child(const xmlNode* parent, const char* name, const char* ns) {
  for (const xmlNode* node = parent->children; node; node = node->next) {
    if (isNamed(node, name, ns)) return node;
  }
  return nullptr;
}

std::optional<uint64_t> parseLength(const std::optional<std::string>& text) {
  // Digits only and at most 19 of them, so stoull cannot throw: nineteen nines is still below
  // 2^64, about 1.8e19.
  if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos || text->size() > 19) {
    return std::nullopt;
  }
  return std::stoull(*text);
}

std::optional<AppcastItem> linuxReleaseOf(const xmlNode* item) {
  for (const xmlNode* node = item->children; node; node = node->next) {
    // The first enclosure marked sparkle:os="linux" alone decides the item; the loop returns on it
    // either way.
    if (!isNamed(node, "enclosure", nullptr) || attribute(node, "os", kSparkleNamespace) != "linux") continue;
    AppcastItem release;
    if (const xmlNode* title = child(item, "title", nullptr)) release.title = trimWhitespace(textOf(title));
    if (const xmlNode* version = child(item, "version", kSparkleNamespace)) release.version = trimWhitespace(textOf(version));
    // The item's sparkle:version element wins; the enclosure's attribute fills in when the element
    // is absent or blank.
    if (release.version.empty()) release.version = attribute(node, "version", kSparkleNamespace).value_or("");
    if (const xmlNode* shortVersion = child(item, "shortVersionString", kSparkleNamespace)) {
      release.displayVersion = trimWhitespace(textOf(shortVersion));
    }
    if (release.displayVersion.empty()) {
      release.displayVersion = attribute(node, "shortVersionString", kSparkleNamespace).value_or("");
    }
    // The display version falls back from the element, to the enclosure attribute, to the machine
    // version.
    if (release.displayVersion.empty()) release.displayVersion = release.version;
    if (const xmlNode* link = child(item, "link", nullptr)) release.link = trimWhitespace(textOf(link));
    if (const xmlNode* notes = child(item, "releaseNotesLink", kSparkleNamespace)) {
      release.releaseNotesLink = trimWhitespace(textOf(notes));
    }
    if (const xmlNode* channel = child(item, "channel", kSparkleNamespace)) release.channel = trimWhitespace(textOf(channel));
    release.enclosureUrl = attribute(node, "url", nullptr).value_or("");
    release.edSignature = attribute(node, "edSignature", kSparkleNamespace).value_or("");
    release.length = parseLength(attribute(node, "length", nullptr));
    // Without a version or a url, the item can be neither compared nor fetched, so it is dropped.
    if (release.version.empty() || release.enclosureUrl.empty()) return std::nullopt;
    return release;
  }
  return std::nullopt;
}

bool hasScheme(const std::string& url, const char* scheme) {
  // g_uri_peek_scheme gives the scheme lower-cased, so "HTTPS:" matches as well; g_uri_is_valid
  // then rejects a malformed address.
  const char* found = g_uri_peek_scheme(url.c_str());
  bool matches = found && std::strcmp(found, scheme) == 0;
  return matches && g_uri_is_valid(url.c_str(), G_URI_FLAGS_NONE, nullptr);
}

}  // namespace

std::vector<AppcastItem> parseAppcast(std::string_view xml) {
  // The size is checked before libxml2 sees any byte, which also keeps the int cast below in
  // range.
  if (xml.size() > kMaxAppcastBytes) throw AppcastError("the appcast is larger than the limit");
  // No network, no entity substitution, no DTD loading or validation; and
  // below, a document that carries a DTD at all is refused.
  int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  XmlDoc doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "appcast.xml", nullptr, options), &xmlFreeDoc);
  if (!doc) throw AppcastError("the appcast is not well-formed XML");
  // intSubset is set by an inline DOCTYPE and extSubset by a loaded one; either is refused.
  if (doc->intSubset || doc->extSubset) throw AppcastError("the appcast declares a DTD");
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  // The root must be an un-namespaced <rss> element.
  if (!root || !isNamed(root, "rss", nullptr)) throw AppcastError("the appcast is not an RSS feed");
  const xmlNode* channel = child(root, "channel", nullptr);
  if (!channel) throw AppcastError("the appcast has no channel");
  std::vector<AppcastItem> releases;
  // Only direct <item> children of the first <channel> are read, in document order.
  for (const xmlNode* node = channel->children; node; node = node->next) {
    if (!isNamed(node, "item", nullptr)) continue;
    if (auto release = linuxReleaseOf(node)) releases.push_back(std::move(*release));
  }
  return releases;
}

std::optional<std::string> decodeEdSignature(std::string_view text) {
  // 64 bytes are 88 characters of base64 with two "=" of padding.
  if (text.size() != 88 || text.substr(86) != "==") return std::nullopt;
  // Only the standard base64 alphabet passes, so "-", "_" and embedded blanks fail before
  // decoding.
  for (char c : text.substr(0, 86)) {
    if (!g_ascii_isalnum(c) && c != '+' && c != '/') return std::nullopt;
  }
  std::string encoded(text);
  gsize length = 0;
  guchar* decoded = g_base64_decode(encoded.c_str(), &length);
  std::string bytes(reinterpret_cast<const char*>(decoded), length);
  g_free(decoded);
  // 86 characters plus "==" decode to 64 bytes; the length is checked again on the decoded result.
  if (bytes.size() != 64) return std::nullopt;
  return bytes;
}

std::string releasePageOf(const AppcastItem& item) {
  // The item's <link> is preferred; its release notes are used only when the link is not a valid
  // https address.
  if (hasScheme(item.link, "https")) return item.link;
  if (hasScheme(item.releaseNotesLink, "https")) return item.releaseNotesLink;
  return "";
}

std::optional<AppcastItem> findUpdate(const std::vector<AppcastItem>& items, std::string_view currentVersion,
                                      bool allowInsecureUrls) {
  const AppcastItem* best = nullptr;
  for (const AppcastItem& item : items) {
    // Items on any named channel are skipped; only the default channel is offered.
    if (!item.channel.empty()) continue;
    if (!decodeEdSignature(item.edSignature)) continue;
    // The http scheme is accepted only when allowInsecureUrls is set.
    if (!hasScheme(item.enclosureUrl, "https") && !(allowInsecureUrls && hasScheme(item.enclosureUrl, "http"))) continue;
    // Only versions strictly newer than the current one qualify; an equal version is skipped.
    if (compareSparkleVersions(item.version, currentVersion) <= 0) continue;
    // A strict comparison keeps the first of equal versions in feed order.
    if (!best || compareSparkleVersions(item.version, best->version) > 0) best = &item;
  }
  if (!best) return std::nullopt;
  return *best;
}

}  // namespace tolva
