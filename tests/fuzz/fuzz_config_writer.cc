// Fuzzes the writer's read, guard and encode path with arbitrary file
// contents. A write must either refuse (non-standard JSON) or leave a file
// that reads back as standard JSON holding the entry, with the old text in
// the backup; encoding a parsed document must be stable.
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "mcp/config_document.h"
#include "mcp/config_writer.h"
#include "unit/mcp/fake_config_fs.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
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
  if (tolva::parseConfigDocument(text, document)) {
    std::string encoded = tolva::encodeConfig(document);
    tolva::ConfigDocument again;
    check(tolva::parseConfigDocument(encoded, again));
    check(tolva::encodeConfig(again) == encoded);
    check(!tolva::isNonStandardJson(encoded));
  }

  // The real ConfigFs refuses text that is not UTF-8 before the writer
  // sees it; the fake does not, so such inputs stop here.
  if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) return 0;

  for (bool force : {false, true}) {
    fs.files = {{target.configPath, text}};
    auto result = writer.writeTolvaEntry(target, force, "https://x/mcp", "token-0123456789");
    if (result.status == tolva::ConfigWriteStatus::needsConfirmation) {
      check(!force && tolva::isNonStandardJson(text));
      check(fs.files[target.configPath] == text);
      continue;
    }
    check(fs.files[target.configPath + ".bak"] == text);
    tolva::ConfigDocument written;
    check(tolva::parseConfigDocument(fs.files[target.configPath], written));
    auto status = writer.readTolvaStatus(target, "https://x/mcp");
    check(status.installed && status.urlMatches && status.tokenPrefix == "token-012345");

    auto removed = writer.removeTolvaEntry(target, false);
    check(removed.status == tolva::ConfigWriteStatus::written);
    check(!writer.readTolvaStatus(target, "https://x/mcp").installed);
  }
  return 0;
}
