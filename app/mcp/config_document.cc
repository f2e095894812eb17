#include "mcp/config_document.h"

#include <rapidjson/memorystream.h>

#include <charconv>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bridge/json_codec.h"

namespace tolva {

namespace {

// Deeper files are taken as unparsable: the encoder recurses once per
// level.
constexpr std::size_t kMaxDepth = 10000;

std::string_view keyOf(const JsonNode& name) { return {name.GetString(), name.GetStringLength()}; }

// Applies the duplicate-key rule to one object: every later occurrence of a
// key moves its value to the first occurrence and is then dropped.
void mergeDuplicateKeys(JsonNode& object) {
  rapidjson::SizeType count = object.MemberCount();
  if (count < 2) return;
  auto members = object.MemberBegin();
  std::vector<bool> drop;
  auto merge = [&](rapidjson::SizeType firstIndex, rapidjson::SizeType later) {
    if (drop.empty()) drop.resize(count, false);
    members[firstIndex].value.Swap(members[later].value);
    drop[later] = true;
  };
  // Most objects are small: comparing pairs is cheaper than a hash table.
  constexpr rapidjson::SizeType kSmall = 16;
  if (count <= kSmall) {
    for (rapidjson::SizeType i = 1; i < count; ++i) {
      for (rapidjson::SizeType j = 0; j < i; ++j) {
        if (!drop.empty() && drop[j]) continue;
        if (keyOf(members[i].name) == keyOf(members[j].name)) {
          merge(j, i);
          break;
        }
      }
    }
  } else {
    std::unordered_map<std::string_view, rapidjson::SizeType> first;
    first.reserve(count);
    for (rapidjson::SizeType i = 0; i < count; ++i) {
      auto [slot, inserted] = first.emplace(keyOf(members[i].name), i);
      if (!inserted) merge(slot->second, i);
    }
  }
  if (drop.empty()) return;
  // Erasing from the back keeps the remaining indices valid.
  for (rapidjson::SizeType i = count; i-- > 0;)
    if (drop[i]) object.EraseMember(object.MemberBegin() + i);
}

// Walks the tree without recursion, merging duplicate keys and checking the
// depth.
bool normalise(JsonNode& root) {
  std::vector<std::pair<JsonNode*, std::size_t>> stack{{&root, 1}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (depth > kMaxDepth) return false;
    if (node->IsObject()) {
      mergeDuplicateKeys(*node);
      for (auto& member : node->GetObject())
        if (member.value.IsObject() || member.value.IsArray()) stack.emplace_back(&member.value, depth + 1);
    } else if (node->IsArray()) {
      for (auto& item : node->GetArray())
        if (item.IsObject() || item.IsArray()) stack.emplace_back(&item, depth + 1);
    }
  }
  return true;
}

void appendInteger(std::string& out, const JsonNode& node) {
  char buffer[24];
  auto end = node.IsInt64() ? std::to_chars(buffer, buffer + sizeof buffer, node.GetInt64()).ptr
                            : std::to_chars(buffer, buffer + sizeof buffer, node.GetUint64()).ptr;
  out.append(buffer, end);
}

void indent(std::string& out, int level) {
  out += '\n';
  out.append(std::size_t(level) * 2, ' ');
}

void encodeNode(std::string& out, const JsonNode& node, int level) {
  switch (node.GetType()) {
    case rapidjson::kNullType: out += "null"; break;
    case rapidjson::kFalseType: out += "false"; break;
    case rapidjson::kTrueType: out += "true"; break;
    case rapidjson::kStringType: appendJsonString(out, {node.GetString(), node.GetStringLength()}); break;
    case rapidjson::kNumberType:
      if (node.IsDouble()) appendJsonDouble(out, node.GetDouble());
      else appendInteger(out, node);
      break;
    case rapidjson::kArrayType: {
      if (node.Empty()) {
        out += "[]";
        break;
      }
      out += '[';
      bool first = true;
      for (const auto& item : node.GetArray()) {
        if (!first) out += ',';
        first = false;
        indent(out, level + 1);
        encodeNode(out, item, level + 1);
      }
      indent(out, level);
      out += ']';
      break;
    }
    case rapidjson::kObjectType: {
      if (node.ObjectEmpty()) {
        out += "{}";
        break;
      }
      out += '{';
      bool first = true;
      for (const auto& member : node.GetObject()) {
        if (!first) out += ',';
        first = false;
        indent(out, level + 1);
        appendJsonString(out, keyOf(member.name));
        out += ": ";
        encodeNode(out, member.value, level + 1);
      }
      indent(out, level);
      out += '}';
      break;
    }
  }
}

// Passes the reader's events to the document, converting number text with
// parseJsonNumber.
struct NumberConverter {
  ConfigDocument& document;
  bool Null() { return document.Null(); }
  bool Bool(bool b) { return document.Bool(b); }
  bool Int(int i) { return document.Int(i); }
  bool Uint(unsigned u) { return document.Uint(u); }
  bool Int64(int64_t i) { return document.Int64(i); }
  bool Uint64(uint64_t u) { return document.Uint64(u); }
  bool Double(double d) { return document.Double(d); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    auto number = parseJsonNumber({text, length});
    if (auto* i = std::get_if<int64_t>(&number)) return document.Int64(*i);
    if (auto* u = std::get_if<uint64_t>(&number)) return document.Uint64(*u);
    return document.Double(std::get<double>(number));
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) { return document.String(text, length, copy); }
  bool StartObject() { return document.StartObject(); }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) { return document.Key(text, length, copy); }
  bool EndObject(rapidjson::SizeType count) { return document.EndObject(count); }
  bool StartArray() { return document.StartArray(); }
  bool EndArray(rapidjson::SizeType count) { return document.EndArray(count); }
};

bool isJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

void resetToEmptyObject(ConfigDocument& document) {
  ConfigDocument fresh;
  fresh.SetObject();
  document.Swap(fresh);
}

namespace {

template <unsigned kStreamFlags, class Stream>
bool parseFrom(Stream& stream, ConfigDocument& document) {
  // The parser keeps its own stack, so deep nesting cannot overflow ours;
  // numbers are read as text and converted exactly (parseJsonNumber).
  constexpr unsigned kFlags = kStreamFlags | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
  bool parsed = false;
  auto generator = [&](ConfigDocument& handler) {
    NumberConverter converter{handler};
    rapidjson::Reader reader;
    parsed = !reader.Parse<kFlags>(stream, converter).IsError();
    return parsed;
  };
  resetToEmptyObject(document);
  document.Populate(generator);
  if (!parsed || !document.IsObject() || !normalise(document)) {
    resetToEmptyObject(document);
    return false;
  }
  return true;
}

}  // namespace

bool parseConfigDocument(std::string_view text, ConfigDocument& document) {
  rapidjson::MemoryStream stream(text.data(), text.size());
  return parseFrom<rapidjson::kParseValidateEncodingFlag>(stream, document);
}

bool parseConfigDocumentInPlace(std::string& text, ConfigDocument& document) {
  // A NUL inside the text would end the parse early and accept a prefix.
  if (text.find('\0') != std::string::npos) {
    resetToEmptyObject(document);
    return false;
  }
  rapidjson::InsituStringStream stream(text.data());
  return parseFrom<rapidjson::kParseInsituFlag>(stream, document);
}

std::string encodeConfig(const JsonNode& document, std::size_t sizeHint) {
  std::string out;
  out.reserve(sizeHint + sizeHint / 8 + 4096);
  encodeNode(out, document, 0);
  out += '\n';
  return out;
}

bool isNonStandardJson(std::string_view text) {
  bool inString = false;
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '/') {
      if (i + 1 < size && (text[i + 1] == '/' || text[i + 1] == '*')) return true;
    } else if (c == ',') {
      std::size_t next = i + 1;
      while (next < size && isJsonBlank(text[next])) ++next;
      if (next < size && (text[next] == '}' || text[next] == ']')) return true;
    }
  }
  return false;
}

const JsonNode* findMember(const JsonNode& object, std::string_view key) {
  if (!object.IsObject()) return nullptr;
  for (const auto& member : object.GetObject())
    if (keyOf(member.name) == key) return &member.value;
  return nullptr;
}

void setMember(JsonNode& object, std::string_view key, JsonNode value, ConfigDocument::AllocatorType& allocator) {
  for (auto& member : object.GetObject()) {
    if (keyOf(member.name) == key) {
      member.value = value;  // RapidJSON assignment moves.
      return;
    }
  }
  object.AddMember(JsonNode(key.data(), rapidjson::SizeType(key.size()), allocator), value, allocator);
}

JsonNode toJsonNode(const Value& value, ConfigDocument::AllocatorType& allocator) {
  JsonNode node;
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) node.SetNull();
        else if constexpr (std::is_same_v<V, bool>) node.SetBool(v);
        else if constexpr (std::is_same_v<V, int64_t>) node.SetInt64(v);
        else if constexpr (std::is_same_v<V, double>) node.SetDouble(v);
        else if constexpr (std::is_same_v<V, std::string>)
          node.SetString(v.data(), rapidjson::SizeType(v.size()), allocator);
        else if constexpr (std::is_same_v<V, ValueList>) {
          node.SetArray();
          for (const Value& item : v) node.PushBack(toJsonNode(item, allocator), allocator);
        } else {
          node.SetObject();
          for (const auto& [key, item] : v)
            node.AddMember(JsonNode(key.data(), rapidjson::SizeType(key.size()), allocator),
                           toJsonNode(item, allocator), allocator);
        }
      },
      value.storage());
  return node;
}

}  // namespace tolva

namespace tolva {

Value toValue(const JsonNode& node) {
  switch (node.GetType()) {
    case rapidjson::kNullType: return Value();
    case rapidjson::kFalseType: return Value(false);
    case rapidjson::kTrueType: return Value(true);
    case rapidjson::kStringType: return Value(std::string(node.GetString(), node.GetStringLength()));
    case rapidjson::kNumberType:
      if (node.IsInt64()) return Value(node.GetInt64());
      return Value(node.GetDouble());
    case rapidjson::kArrayType: {
      ValueList list;
      for (const auto& item : node.GetArray()) list.push_back(toValue(item));
      return Value(std::move(list));
    }
    case rapidjson::kObjectType: {
      ValueMap map;
      for (const auto& member : node.GetObject())
        map.set(std::string(member.name.GetString(), member.name.GetStringLength()), toValue(member.value));
      return Value(std::move(map));
    }
  }
  return Value();
}

}  // namespace tolva
