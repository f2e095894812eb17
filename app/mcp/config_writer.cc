#include "mcp/config_writer.h"

#include <stdexcept>

#include "mcp/config_document.h"

namespace tolva {

namespace {

constexpr const char* kServersKey = "mcpServers";
constexpr const char* kEntryKey = "tolva";

std::string trimmed(std::string_view text) {
  const char* blanks = " \t\n\r\f\v";
  auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return "";
  auto last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

ConfigWriteResult needsConfirmation(const ConfigTarget& target) {
  return {ConfigWriteStatus::needsConfirmation, target.configPath, target.displayName, std::nullopt};
}

// The document's servers object, moved out of the document (or a new empty
// object when "mcpServers" is absent or not an object).
JsonNode takeServers(ConfigDocument& document) {
  JsonNode servers(rapidjson::kObjectType);
  for (auto& member : document.GetObject()) {
    if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == kServersKey &&
        member.value.IsObject()) {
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

std::optional<std::string> ConfigWriter::_readExisting(const std::string& path) {
  if (!fs_.existsSync(path)) return std::nullopt;
  // A file that is there but unreadable is not ours to replace: going on
  // would overwrite the agent's state with a file holding only our entry,
  // with no backup of what was lost.
  return fs_.readAsStringSync(path);
}

std::optional<std::string> ConfigWriter::_backup(const std::string& path, const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string backupPath = path + ".bak";
  try {
    fs_.writeAsStringSync(backupPath, *text, ConfigWriteKind::backup);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return backupPath;
}

void ConfigWriter::_ensureDir(const std::string& dir) {
  if (!dir.empty() && !fs_.existsSync(dir)) fs_.createDirSync(dir);
}

ConfigWriteResult ConfigWriter::writeTolvaEntry(const ConfigTarget& target, bool force, const std::string& url,
                                                const std::string& token) {
  std::optional<std::string> text = _readExisting(target.configPath);
  if (!force && text && isNonStandardJson(*text)) return needsConfirmation(target);

  // The parse works in a copy of the text: the document borrows its
  // strings, and the original text is still needed for the backup.
  std::string buffer = text.value_or("");
  ConfigDocument document;
  if (!text || !parseConfigDocumentInPlace(buffer, document)) resetToEmptyObject(document);
  auto& allocator = document.GetAllocator();
  JsonNode servers = takeServers(document);
  setMember(servers, kEntryKey, toJsonNode(Value(target.buildEntry(url, token)), allocator), allocator);
  setMember(document, kServersKey, std::move(servers), allocator);

  std::optional<std::string> backupPath = _backup(target.configPath, text);
  _ensureDir(target.configDir);
  fs_.writeAsStringSync(target.configPath, encodeConfig(document, text ? text->size() : 0), ConfigWriteKind::config);
  return {ConfigWriteStatus::written, target.configPath, target.displayName, backupPath};
}

ConfigWriteResult ConfigWriter::removeTolvaEntry(const ConfigTarget& target, bool force) {
  std::optional<std::string> text = _readExisting(target.configPath);
  if (!force && text && isNonStandardJson(*text)) return needsConfirmation(target);

  std::string buffer = text.value_or("");
  ConfigDocument document;
  if (!text || !parseConfigDocumentInPlace(buffer, document))
    return {ConfigWriteStatus::noChange, target.configPath, target.displayName, std::nullopt};
  const JsonNode* current = findMember(document, kServersKey);
  if (!current || !current->IsObject() || !findMember(*current, kEntryKey))
    return {ConfigWriteStatus::noChange, target.configPath, target.displayName, std::nullopt};

  auto& allocator = document.GetAllocator();
  JsonNode servers = takeServers(document);
  servers.EraseMember(servers.FindMember(kEntryKey));  // Erase, unlike Remove, keeps the order.
  setMember(document, kServersKey, std::move(servers), allocator);

  std::optional<std::string> backupPath = _backup(target.configPath, text);
  _ensureDir(target.configDir);
  fs_.writeAsStringSync(target.configPath, encodeConfig(document, text ? text->size() : 0), ConfigWriteKind::config);
  return {ConfigWriteStatus::written, target.configPath, target.displayName, backupPath};
}

McpEntryStatus ConfigWriter::readTolvaStatus(const ConfigTarget& target, const std::string& expectedUrl) {
  try {
    std::optional<std::string> text = _readExisting(target.configPath);
    ConfigDocument document;
    if (!text || !parseConfigDocumentInPlace(*text, document)) return McpEntryStatus::notInstalled();
    const JsonNode* servers = findMember(document, kServersKey);
    const JsonNode* entryNode = servers && servers->IsObject() ? findMember(*servers, kEntryKey) : nullptr;
    if (!entryNode || !entryNode->IsObject()) return McpEntryStatus::notInstalled();
    Value entry = toValue(*entryNode);
    std::optional<std::string> url = _extractUrl(entry);
    std::optional<std::string> token = _extractToken(entry);
    return McpEntryStatus{true, url && *url == expectedUrl,
                          token ? std::optional<std::string>(_prefixOf(*token)) : std::nullopt};
  } catch (const std::exception&) {
    return McpEntryStatus::notInstalled();
  }
}

std::optional<std::string> _stripBearer(const Value& value) {
  if (!value.isString()) return std::nullopt;
  const std::string& text = value.asString();
  auto found = text.find("Bearer");
  if (found == std::string::npos) return std::nullopt;
  std::string token = trimmed(std::string_view(text).substr(found + 6));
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
    if (characters == 12) return token.substr(0, i);
    ++characters;
  }
  return token;
}

}  // namespace tolva
