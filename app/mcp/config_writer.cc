/*
 * Installs, removes and inspects the tolva entry under "mcpServers" in an agent's configuration
 * file, going through a ConfigFs. Each change runs through _update, which repeats _tryUpdate up to
 * three times: a try reads the file with its stamp, parses it, applies the edit, and writes back
 * only while the stamp still matches, after keeping copies of the old text. A try that finds the
 * file changed gives none, and the next one reads it again. readTolvaStatus writes nothing and
 * recovers the URL and token from either the HTTP form of the entry or the npx form.
 */
#include "mcp/config_writer.h"

#include <glib.h>

#include <stdexcept>

#include "core/text.h"
#include "mcp/config_writer_internal.h"

namespace tolva {

namespace {

constexpr const char* kServersKey = "mcpServers";
constexpr const char* kEntryKey = "tolva";

// How often an update reads the file again when it changed under it.
constexpr int kUpdateAttempts = 3;

// The reason only matters for needsConfirmation; every other status carries the default, and
// backupPath starts empty.
ConfigWriteResult outcome(ConfigWriteStatus status, const ConfigTarget& target,
                          ConfirmationReason reason = ConfirmationReason::nonStandardJson) {
  return {status, target.configPath, target.displayName, std::nullopt, reason};
}

// A missing file reads as empty text, so it also counts as blank and becomes an empty object
// rather than an unparsable file.
bool isBlank(std::string_view text) { return text.find_first_not_of(" \t\n\r") == std::string_view::npos; }

// The local date and time in a file name: 20261215-103000.
std::string fileNameTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

// The document's servers object, moved out of the document (or a new empty
// object when "mcpServers" is absent or not an object).
JsonNode takeServers(ConfigDocument& document) {
  JsonNode servers(rapidjson::kObjectType);
  for (auto& member : document.GetObject()) {
    if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == kServersKey &&
        member.value.IsObject()) {
      // Because setMember later overwrites the existing "mcpServers" key in place, the servers
      // object keeps its position in the file.
      servers = member.value;  // Moves; the document's member is left null until set again.
      break;
    }
  }
  return servers;
}

}  // namespace

ValueMap McpEntryStatus::toJson() const {
  return ValueMap{{"installed", installed},
                  {"urlMatches", urlMatches},
                  {"tokenPrefix", tokenPrefix ? Value(*tokenPrefix) : Value()}};
}

const McpEntryStatus& McpEntryStatus::notInstalled() {
  static const McpEntryStatus kNotInstalled;
  return kNotInstalled;
}

std::string ConfigWriter::_keepUnparsable(const std::string& path, const std::string& text) {
  // A dated name that no rewrite ever reuses; a second copy within the same
  // second gets a counter rather than replacing the first.
  std::string base = path + ".unparsable-" + fileNameTime(clock_());
  // createNewFileSync never replaces a file, so a second copy in the same second becomes base-2,
  // then base-3, up to base-100.
  for (int copy = 1; copy <= 100; ++copy) {
    std::string candidate = copy == 1 ? base : base + "-" + std::to_string(copy);
    if (fs_.createNewFileSync(candidate, text)) return candidate;
  }
  throw std::runtime_error("cannot keep a copy of " + path + ": too many copies named " + base);
}

std::optional<std::string> ConfigWriter::_backup(const std::string& path, const std::string& text,
                                                 const FileCondition& unchanged) {
  std::string backupPath = path + ".bak";
  try {
    // The condition names the configuration file, not the backup, so the backup is only written
    // while the text it copies is still current.
    fs_.writeAsStringSync(backupPath, text, ConfigWriteKind::backup, &unchanged);
  } catch (const FileChangedError&) {
    throw;  // a torn read must not become the backup either
  } catch (const std::exception&) {
    // Any other failure, such as an unwritable directory, lets the update go on without a backup.
    return std::nullopt;
  }
  return backupPath;
}

void ConfigWriter::_ensureDir(const std::string& dir) {
  // For Claude Code the directory is the home folder, which normally exists; for Claude Desktop
  // its Claude folder may have to be created.
  if (!dir.empty() && !fs_.existsSync(dir)) fs_.createDirSync(dir);
}

ConfigWriteResult ConfigWriter::_update(const ConfigTarget& target, const Update& update) {
  for (int attempt = 0; attempt < kUpdateAttempts; ++attempt)
    if (std::optional<ConfigWriteResult> result = _tryUpdate(target, update)) return *result;
  throw std::runtime_error(target.configPath + " changed while it was being updated; try again");
}

std::optional<ConfigWriteResult> ConfigWriter::_tryUpdate(const ConfigTarget& target, const Update& update) {
  const std::string& path = target.configPath;
  // A file that is there but unreadable is not ours to replace: this
  // throws, naming it.
  FileRead existing = fs_.readSync(path);
  // For a missing file the stamp says it does not exist, so later writes require that nothing has
  // appeared at the path.
  FileCondition unchanged{path, existing.stamp};
  auto stillUnchanged = [&] { return fs_.statSync(path) == existing.stamp; };

  // The parse works in a copy of the text: the document borrows its
  // strings, and the original text is still needed for the backups.
  std::string buffer;
  ConfigDocument document;
  std::optional<ConfirmationReason> unparsable;
  // The comment check comes before the parse so that such text gets the nonStandardJson reason
  // rather than notJson.
  if (isBlank(existing.text)) resetToEmptyObject(document);
  else if (isNonStandardJson(existing.text)) unparsable = ConfirmationReason::nonStandardJson;
  else if (!parseConfigDocumentInPlace(existing.text, buffer, document)) unparsable = ConfirmationReason::notJson;

  // Answers that write nothing are still checked against a torn read: half
  // of a file being saved looks unparsable, or lacks the entry.
  auto answer = [&](ConfigWriteResult result) -> std::optional<ConfigWriteResult> {
    if (!stillUnchanged()) return std::nullopt;
    return result;
  };
  // Without force, writing into any unparsable file asks first; removing asks only when the file
  // uses comments or trailing commas, and otherwise reports noChange because a non-JSON file holds
  // no entry to remove.
  if (unparsable && !update.force && (!update.removing || unparsable == ConfirmationReason::nonStandardJson))
    return answer(outcome(ConfigWriteStatus::needsConfirmation, target, *unparsable));
  // A forced removal from an unparsable file still writes nothing.
  if (unparsable && update.removing) return answer(outcome(ConfigWriteStatus::noChange, target));
  // A forced write discards the unreadable content, which _keepUnparsable saves first.
  if (unparsable) resetToEmptyObject(document);
  if (!update.edit(document)) return answer(outcome(ConfigWriteStatus::noChange, target));

  std::string text;
  try {
    // Passing the old size lets encodeConfig reserve roughly the right output size at once.
    text = encodeConfig(document, existing.text.size());
  } catch (const std::length_error&) {
    throw std::runtime_error("cannot write " + path + ": the rewritten file would be larger than " +
                             std::to_string(kMaxConfigFileBytes >> 20) + " MiB");
  }
  try {
    // _keepUnparsable writes without a condition, so this check is what stops a copy being made
    // from a stale read.
    if (!stillUnchanged()) return std::nullopt;
    std::optional<std::string> kept;
    if (unparsable) kept = _keepUnparsable(path, existing.text);
    std::optional<std::string> backupPath =
        existing.stamp.exists ? _backup(path, existing.text, unchanged) : std::nullopt;
    _ensureDir(target.configDir);
    fs_.writeAsStringSync(path, text, ConfigWriteKind::config, &unchanged);
    ConfigWriteResult result = outcome(ConfigWriteStatus::written, target);
    // Both copies hold the same text; the dated copy is reported because no later rewrite replaces
    // it, unlike ".bak".
    result.backupPath = kept ? kept : backupPath;
    return result;
  } catch (const FileChangedError&) {
    return std::nullopt;
  }
}

ConfigWriteResult ConfigWriter::writeTolvaEntry(const ConfigTarget& target, bool force, const std::string& url,
                                                const std::string& token) {
  // The writer never writes what it would refuse to read back.
  for (const std::string* text : {&url, &token})
    if (!g_utf8_validate_len(text->data(), text->size(), nullptr))
      throw std::invalid_argument("the entry for " + target.configPath + " is not valid UTF-8");
  // Built once, outside the edit, so every retry inserts the same entry.
  Value entry(target.buildEntry(url, token));
  return _update(target, {force, false, [&](ConfigDocument& document) {
                            auto& allocator = document.GetAllocator();
                            JsonNode servers = takeServers(document);
                            setMember(servers, kEntryKey, toJsonNode(entry, allocator), allocator);
                            setMember(document, kServersKey, std::move(servers), allocator);
                            // The edit always reports a change, so an install rewrites the file
                            // even when an identical entry is already there.
                            return true;
                          }});
}

ConfigWriteResult ConfigWriter::removeTolvaEntry(const ConfigTarget& target, bool force) {
  return _update(target, {force, true, [](ConfigDocument& document) {
                            const JsonNode* current = findMember(document, kServersKey);
                            // Reporting no change leaves the file untouched when there is no entry
                            // to remove.
                            if (!current || !current->IsObject() || !findMember(*current, kEntryKey)) return false;
                            auto& allocator = document.GetAllocator();
                            JsonNode servers = takeServers(document);
                            // Erase, unlike Remove, keeps the order.
                            servers.EraseMember(servers.FindMember(kEntryKey));
                            // The servers object stays in place even when this leaves it empty.
                            setMember(document, kServersKey, std::move(servers), allocator);
                            return true;
                          }});
}

McpEntryStatus ConfigWriter::readTolvaStatus(const ConfigTarget& target, const std::string& expectedUrl) {
  try {
    FileRead existing = fs_.readSync(target.configPath);
    std::string buffer;
    ConfigDocument document;
    // A missing file reads as empty text; this check answers before the parse sees it.
    if (!existing.stamp.exists || !parseConfigDocumentInPlace(existing.text, buffer, document))
      return McpEntryStatus::notInstalled();
    const JsonNode* servers = findMember(document, kServersKey);
    const JsonNode* entryNode = servers && servers->IsObject() ? findMember(*servers, kEntryKey) : nullptr;
    if (!entryNode || !entryNode->IsObject()) return McpEntryStatus::notInstalled();
    // The default depth of 16 bounds the conversion of a deeply nested entry.
    Value entry = toValue(*entryNode);
    std::optional<std::string> url = _extractUrl(entry);
    std::optional<std::string> token = _extractToken(entry);
    return McpEntryStatus{true, url && *url == expectedUrl,
                          token ? std::optional<std::string>(_prefixOf(*token)) : std::nullopt};
  } catch (const std::exception&) {
    // Every failure, whether unreadable, too large, not UTF-8 or unparsable, reads as not
    // installed.
    return McpEntryStatus::notInstalled();
  }
}

std::optional<std::string> _stripBearer(const Value& value) {
  if (!value.isString()) return std::nullopt;
  const std::string& text = value.asString();
  // The search is case-sensitive and takes the first "Bearer" anywhere: "Bearer  abc " gives
  // "abc", and "Bearer" alone gives none.
  auto found = text.find("Bearer");
  if (found == std::string::npos) return std::nullopt;
  std::string token = trimWhitespace(std::string_view(text).substr(found + 6));
  if (token.empty()) return std::nullopt;
  return token;
}

std::optional<std::string> _extractToken(const Value& entry) {
  const Value& headers = entry["headers"];
  if (headers.isMap()) {
    if (auto token = _stripBearer(headers["Authorization"])) return token;
  }
  const Value& args = entry["args"];
  if (!args.isList()) return std::nullopt;
  for (const Value& item : args.asList()) {
    // For "Authorization:Bearer abc", the text after the first colon is "Bearer abc", which
    // _stripBearer turns into "abc".
    if (!item.isString() || item.asString().find("Bearer ") == std::string::npos) continue;
    auto colon = item.asString().find(':');
    if (colon == std::string::npos) continue;
    if (auto token = _stripBearer(Value(item.asString().substr(colon + 1)))) return token;
  }
  return std::nullopt;
}

std::optional<std::string> _extractUrl(const Value& entry) {
  const Value& url = entry["url"];
  if (url.isString() && !url.asString().empty()) return url.asString();
  const Value& args = entry["args"];
  if (!args.isList()) return std::nullopt;
  for (const Value& item : args.asList())
    if (item.isString() && item.asString().rfind("http", 0) == 0) return item.asString();
  return std::nullopt;
}

std::string _prefixOf(const std::string& token) {
  // Counts characters, not bytes, so a prefix never ends inside one.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if ((static_cast<unsigned char>(token[i]) & 0xC0) == 0x80) continue;
    // Returns at the byte that starts the thirteenth character: a 20-character ASCII token gives
    // its first 12 bytes, and a token of 12 or fewer characters comes back whole.
    if (characters == 12) return token.substr(0, i);
    ++characters;
  }
  return token;
}

}  // namespace tolva
