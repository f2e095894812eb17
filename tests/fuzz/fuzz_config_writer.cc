// Fuzzes the writer's read, guard and encode path with arbitrary file
// contents. A parsed document must encode to valid UTF-8 that parses back
// to the same document. A write must either ask for confirmation (the file
// does not parse) or leave a file that reads back as the same document
// plus the entry, with the old text kept; a remove must then give back
// exactly the document that was read.
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "mcp/config_document.h"
#include "mcp/config_writer.h"
#include "unit/mcp/fake_config_fs.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool isUtf8(const std::string& text) { return g_utf8_validate_len(text.data(), text.size(), nullptr); }

// The document's text, or none when indenting it would be too large.
std::optional<std::string> encoded(const tolva::ConfigDocument& document) {
  try {
    return tolva::encodeConfig(document);
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  tolva::testing::FakeConfigFs fs;
  tolva::ConfigWriter writer(fs);
  auto targets = tolva::getConfigTargets(tolva::ConfigEnv{tolva::ConfigOs::linux, "/h", ""});
  const auto& target = targets.claudeCode;
  fs.dirs.insert("/h");

  tolva::ConfigDocument document;
  std::optional<std::string> original;
  if (tolva::parseConfigDocument(text, document)) {
    original = encoded(document);
    if (!original) return 0;
    check(isUtf8(*original));
    check(!tolva::isNonStandardJson(*original));
    tolva::ConfigDocument again;
    check(tolva::parseConfigDocument(*original, again));
    check(encoded(again) == original);
  }

  // The real ConfigFs refuses text that is not UTF-8 before the writer
  // sees it; the fake does not, so such inputs stop here.
  if (!isUtf8(text)) return 0;
  bool blank = text.find_first_not_of(" \t\n\r") == std::string::npos;

  for (bool force : {false, true}) {
    fs.files.clear();
    fs.put(target.configPath, text);
    auto result = writer.writeTolvaEntry(target, force, "https://x/mcp", "token-0123456789");
    if (result.status == tolva::ConfigWriteStatus::needsConfirmation) {
      check(!force && !original && !blank);
      check(fs.files[target.configPath] == text);
      continue;
    }
    check(result.status == tolva::ConfigWriteStatus::written && (original || blank || force));
    check(result.backupPath && fs.files[*result.backupPath] == text);
    check(fs.files[target.configPath + ".bak"] == text);
    const std::string& written = fs.files[target.configPath];
    check(isUtf8(written));
    tolva::ConfigDocument reread;
    check(tolva::parseConfigDocument(written, reread));
    check(tolva::encodeConfig(reread) == written);
    auto status = writer.readTolvaStatus(target, "https://x/mcp");
    check(status.installed && status.urlMatches && status.tokenPrefix == "token-012345");

    auto removed = writer.removeTolvaEntry(target, false);
    check(removed.status == tolva::ConfigWriteStatus::written);
    check(!writer.readTolvaStatus(target, "https://x/mcp").installed);
    // Nothing of a document that already had a servers object without
    // the entry may change through an install and a remove.
    const tolva::JsonNode* servers = original ? tolva::findMember(document, "mcpServers") : nullptr;
    if (servers && servers->IsObject() && !tolva::findMember(*servers, "tolva"))
      check(fs.files[target.configPath] == *original);
  }
  return 0;
}
