#include "mcp/config_document.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json.h"

namespace tolva {

namespace {

// A number literal with more digits than this keeps its own text: the
// shortest form of its double would round it.
constexpr std::size_t kMaxRoundedDigits = 100;

// Numbers that must keep their own text are held as strings that begin
// with this byte, which never begins valid UTF-8 (nor the three-byte form
// of a lone surrogate), so no text read from a file can be taken for one.
constexpr char kRawNumberTag = '\xFF';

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

// The value of a key that JavaScript takes for an array index (a canonical
// decimal integer up to 2^32 - 2), or none.
std::optional<uint32_t> arrayIndexOf(std::string_view key) {
  if (key.empty() || key.size() > 10 || key[0] < '0' || key[0] > '9' || (key[0] == '0' && key.size() > 1))
    return std::nullopt;
  uint64_t value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + uint64_t(c - '0');
  }
  if (value > 0xFFFFFFFEu) return std::nullopt;
  return uint32_t(value);
}

// JavaScript objects list array-index keys first, in numeric order, then
// the other keys in the order they came; Node writes them that way, so
// the rewrite does too.
void putIndexKeysFirst(JsonNode& object) {
  rapidjson::SizeType count = object.MemberCount();
  auto members = object.MemberBegin();
  // Other keys sort after every index, keeping their order.
  constexpr uint64_t kNotAnIndex = uint64_t(1) << 32;
  std::vector<std::pair<uint64_t, rapidjson::SizeType>> order;
  bool anyIndex = false;
  for (rapidjson::SizeType i = 0; i < count; ++i) {
    std::optional<uint32_t> index = arrayIndexOf(keyOf(members[i].name));
    if (index && !anyIndex) {
      anyIndex = true;
      order.reserve(count);
      for (rapidjson::SizeType j = 0; j < i; ++j) order.emplace_back(kNotAnIndex, j);
    }
    if (anyIndex) order.emplace_back(index ? *index : kNotAnIndex, i);
  }
  if (!anyIndex) return;
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Members move by swapping, which RapidJSON does without copying.
  std::vector<std::pair<JsonNode, JsonNode>> moved(count);
  for (rapidjson::SizeType i = 0; i < count; ++i) {
    moved[i].first.Swap(members[i].name);
    moved[i].second.Swap(members[i].value);
  }
  for (rapidjson::SizeType i = 0; i < count; ++i) {
    members[i].name.Swap(moved[order[i].second].first);
    members[i].value.Swap(moved[order[i].second].second);
  }
}

// Walks the tree without recursion (files may nest deeper than the call
// stack allows), merging duplicate keys and ordering keys as JavaScript
// does.
void normalise(JsonNode& root) {
  std::vector<JsonNode*> stack{&root};
  while (!stack.empty()) {
    JsonNode* node = stack.back();
    stack.pop_back();
    if (node->IsObject()) {
      mergeDuplicateKeys(*node);
      putIndexKeysFirst(*node);
      for (auto& member : node->GetObject())
        if (member.value.IsObject() || member.value.IsArray()) stack.push_back(&member.value);
    } else if (node->IsArray()) {
      for (auto& item : node->GetArray())
        if (item.IsObject() || item.IsArray()) stack.push_back(&item);
    }
  }
}

bool isRawNumber(const JsonNode& node) {
  return node.IsString() && node.GetStringLength() > 0 && node.GetString()[0] == kRawNumberTag;
}

std::string_view rawNumberText(const JsonNode& node) { return {node.GetString() + 1, node.GetStringLength() - 1}; }

// True when `value`, the double read from `literal`, would lose what the
// literal says: an integer beyond 64 bits (integers keep their own
// digits), a value beyond the double range, a non-zero value read as zero,
// or more digits than are worth rounding.
bool needsOwnText(std::string_view literal, double value) {
  bool integral = literal.find_first_of(".eE") == std::string_view::npos;
  if (integral || !std::isfinite(value)) return true;
  std::size_t digits = 0;
  bool nonZero = false;
  for (char c : literal.substr(0, literal.find_first_of("eE"))) {
    if (c < '0' || c > '9') continue;
    ++digits;
    nonZero = nonZero || c != '0';
  }
  return (value == 0 && nonZero) || digits > kMaxRoundedDigits;
}

void appendInteger(std::string& out, const JsonNode& node) {
  char buffer[24];
  auto end = node.IsInt64() ? std::to_chars(buffer, buffer + sizeof buffer, node.GetInt64()).ptr
                            : std::to_chars(buffer, buffer + sizeof buffer, node.GetUint64()).ptr;
  out.append(buffer, end);
}

void indent(std::string& out, std::size_t level, std::size_t maxBytes) {
  if (out.size() > maxBytes) throw std::length_error("the rewritten configuration would be too large");
  out += '\n';
  out.append(level * 2, ' ');
}

void encodeScalar(std::string& out, const JsonNode& node) {
  switch (node.GetType()) {
    case rapidjson::kNullType: out += "null"; break;
    case rapidjson::kFalseType: out += "false"; break;
    case rapidjson::kTrueType: out += "true"; break;
    case rapidjson::kStringType:
      if (isRawNumber(node)) out += rawNumberText(node);
      else appendJsonString(out, {node.GetString(), node.GetStringLength()});
      break;
    case rapidjson::kNumberType:
      if (node.IsDouble()) appendJsonDouble(out, node.GetDouble());
      else appendInteger(out, node);
      break;
    case rapidjson::kArrayType: out += "[]"; break;
    case rapidjson::kObjectType: out += "{}"; break;
  }
}

bool hasChildren(const JsonNode& node) {
  return (node.IsObject() && !node.ObjectEmpty()) || (node.IsArray() && !node.Empty());
}

// One open object or array on the encoder's stack: what is left of it.
struct OpenContainer {
  bool isObject;
  rapidjson::Value::ConstMemberIterator member, memberEnd;
  rapidjson::Value::ConstValueIterator item, itemEnd;
  bool first = true;
};

// The encoder keeps its own stack, so nesting is limited by memory only.
void encodeNode(std::string& out, const JsonNode& root, std::size_t maxBytes) {
  std::vector<OpenContainer> open;
  const JsonNode* node = &root;
  for (;;) {
    if (!hasChildren(*node)) {
      encodeScalar(out, *node);
    } else if (node->IsObject()) {
      out += '{';
      open.push_back({true, node->MemberBegin(), node->MemberEnd(), {}, {}});
    } else {
      out += '[';
      open.push_back({false, {}, {}, node->Begin(), node->End()});
    }
    // Closes finished containers until one has a next child to write.
    for (node = nullptr; !node && !open.empty();) {
      OpenContainer& top = open.back();
      bool more = top.isObject ? top.member != top.memberEnd : top.item != top.itemEnd;
      if (!more) {
        char closer = top.isObject ? '}' : ']';
        open.pop_back();
        indent(out, open.size(), maxBytes);
        out += closer;
        continue;
      }
      if (!top.first) out += ',';
      top.first = false;
      indent(out, open.size(), maxBytes);
      if (top.isObject) {
        appendJsonString(out, keyOf(top.member->name));
        out += ": ";
        node = &top.member->value;
        ++top.member;
      } else {
        node = &*top.item;
        ++top.item;
      }
    }
    if (!node) return;
  }
}

// Numbers that the parser itself would refuse (beyond the double range),
// by their offset in the parsed text, each with its own text; see
// setAsideHugeNumbers.
using SetAsideNumbers = std::vector<std::pair<std::size_t, std::string>>;

// Passes the reader's events to the document, converting number text with
// parseJsonNumber and keeping the text of numbers a double would change.
struct NumberConverter {
  ConfigDocument& document;
  const char* textStart;
  const SetAsideNumbers& setAside;
  bool copyStrings;

  bool Null() { return document.Null(); }
  bool Bool(bool b) { return document.Bool(b); }
  bool Int(int i) { return document.Int(i); }
  bool Uint(unsigned u) { return document.Uint(u); }
  bool Int64(int64_t i) { return document.Int64(i); }
  bool Uint64(uint64_t u) { return document.Uint64(u); }
  bool Double(double d) { return document.Double(d); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    std::string_view literal(text, length);
    if (!setAside.empty()) {
      auto found = std::lower_bound(setAside.begin(), setAside.end(), std::size_t(text - textStart),
                                    [](const auto& entry, std::size_t offset) { return entry.first < offset; });
      if (found != setAside.end() && found->first == std::size_t(text - textStart)) return ownText(found->second);
    }
    auto number = parseJsonNumber(literal);
    if (auto* i = std::get_if<int64_t>(&number)) return document.Int64(*i);
    if (auto* u = std::get_if<uint64_t>(&number)) return document.Uint64(*u);
    if (needsOwnText(literal, std::get<double>(number))) return ownText(literal);
    return document.Double(std::get<double>(number));
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return document.String(text, length, copy || copyStrings);
  }
  bool StartObject() { return document.StartObject(); }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    return document.Key(text, length, copy || copyStrings);
  }
  bool EndObject(rapidjson::SizeType count) { return document.EndObject(count); }
  bool StartArray() { return document.StartArray(); }
  bool EndArray(rapidjson::SizeType count) { return document.EndArray(count); }

  bool ownText(std::string_view literal) {
    std::string tagged = kRawNumberTag + std::string(literal);
    return document.String(tagged.data(), rapidjson::SizeType(tagged.size()), true);
  }
};

bool isJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

void resetToEmptyObject(ConfigDocument& document) {
  ConfigDocument fresh;
  fresh.SetObject();
  document.Swap(fresh);
}

namespace {

// Rewrites each lone surrogate escape in `text` as the three-byte form of
// its code unit (the generalised UTF-8 that JavaScript engines call
// WTF-8), which the parser copies through as it is and which
// appendJsonString writes back as the same escape. The text only shrinks.
// (The parser itself already reads an escaped lone low surrogate into this
// form; it refuses a lone high one.)
void holdLoneSurrogates(std::string& text) {
  std::optional<LoneSurrogateEscape> lone = findLoneSurrogateEscape(text);
  if (!lone) return;
  char* data = text.data();
  std::size_t write = lone->offset;
  std::size_t read = lone->offset;
  for (; lone; lone = findLoneSurrogateEscape(text, read)) {
    std::memmove(data + write, data + read, lone->offset - read);
    write += lone->offset - read;
    data[write++] = char(0xE0 | (lone->codeUnit >> 12));
    data[write++] = char(0x80 | ((lone->codeUnit >> 6) & 0x3F));
    data[write++] = char(0x80 | (lone->codeUnit & 0x3F));
    read = lone->offset + 6;
  }
  std::memmove(data + write, data + read, text.size() - read);
  text.resize(write + text.size() - read);
}

bool hasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when `literal` is exactly one JSON number.
bool isJsonNumber(std::string_view literal) {
  std::size_t i = 0, n = literal.size();
  auto digits = [&] {
    std::size_t start = i;
    while (i < n && isDigit(literal[i])) ++i;
    return i > start;
  };
  if (i < n && literal[i] == '-') ++i;
  if (i < n && literal[i] == '0') ++i;
  else if (!digits()) return false;
  if (i < n && literal[i] == '.' && (++i, !digits())) return false;
  if (i < n && (literal[i] == 'e' || literal[i] == 'E')) {
    ++i;
    if (i < n && (literal[i] == '+' || literal[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == n;
}

// The parser refuses numbers beyond the double range outright. This finds
// every number outside strings that must keep its own text, replaces it
// in `text` by a "0" padded with blanks, and gives the originals by offset
// for NumberConverter. Runs only after such a refusal, so ordinary files
// never pay for the scan.
SetAsideNumbers setAsideHugeNumbers(std::string& text) {
  SetAsideNumbers setAside;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      ++i;
    } else if (c == '-' || isDigit(c)) {
      std::size_t start = i;
      while (i < n && (isDigit(text[i]) || std::string_view("+-.eE").find(text[i]) != std::string_view::npos)) ++i;
      std::string_view literal(text.data() + start, i - start);
      if (!isJsonNumber(literal)) continue;
      auto number = parseJsonNumber(literal);
      auto* value = std::get_if<double>(&number);
      if (!value || !needsOwnText(literal, *value)) continue;
      setAside.emplace_back(start, std::string(literal));
      text[start] = '0';
      std::fill(text.begin() + std::ptrdiff_t(start + 1), text.begin() + std::ptrdiff_t(i), ' ');
    } else {
      ++i;
    }
  }
  return setAside;
}

// Parses `text` through `buffer`, in place. With `copyStrings`, the
// document owns its strings; otherwise it borrows them from `buffer`.
bool parseThrough(std::string_view text, std::string& buffer, ConfigDocument& document, bool copyStrings) {
  // A NUL inside the text would end the parse early and accept a prefix.
  if (hasNul(text)) {
    resetToEmptyObject(document);
    return false;
  }
  // The parser keeps its own stack, so deep nesting cannot overflow ours;
  // numbers are read as text and converted exactly (parseJsonNumber).
  constexpr unsigned kFlags =
      rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
  // The parser refuses lone high surrogates and numbers beyond the double
  // range. Both are rare, so the text is only prepared for them after such
  // a refusal, and parsed again.
  bool holdSurrogates = false;
  bool setAsideNumbers = false;
  SetAsideNumbers setAside;
  rapidjson::ParseResult result;
  for (;;) {
    buffer.assign(text);
    if (holdSurrogates) holdLoneSurrogates(buffer);
    if (setAsideNumbers) setAside = setAsideHugeNumbers(buffer);
    auto generator = [&](ConfigDocument& handler) {
      NumberConverter converter{handler, buffer.data(), setAside, copyStrings};
      rapidjson::Reader reader;
      rapidjson::InsituStringStream stream(buffer.data());
      result = reader.Parse<kFlags>(stream, converter);
      return !result.IsError();
    };
    resetToEmptyObject(document);
    document.Populate(generator);
    if (result.Code() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid && !holdSurrogates) {
      holdSurrogates = true;
    } else if (result.Code() == rapidjson::kParseErrorNumberTooBig && !setAsideNumbers) {
      setAsideNumbers = true;
    } else {
      break;
    }
  }
  if (result.IsError() || !document.IsObject()) {
    resetToEmptyObject(document);
    return false;
  }
  normalise(document);
  return true;
}

}  // namespace

bool parseConfigDocument(std::string_view text, ConfigDocument& document) {
  // UTF-8 is checked here rather than by the parser: the held surrogates
  // are not UTF-8.
  if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) {
    resetToEmptyObject(document);
    return false;
  }
  std::string buffer;
  return parseThrough(text, buffer, document, true);
}

bool parseConfigDocumentInPlace(std::string_view text, std::string& buffer, ConfigDocument& document) {
  return parseThrough(text, buffer, document, false);
}

std::string encodeConfig(const JsonNode& document, std::size_t sizeHint, std::size_t maxBytes) {
  std::string out;
  out.reserve(std::min(sizeHint + sizeHint / 8 + 4096, maxBytes));
  encodeNode(out, document, maxBytes);
  if (out.size() > maxBytes) throw std::length_error("the rewritten configuration would be too large");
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

Value toValue(const JsonNode& node, int maxDepth) {
  switch (node.GetType()) {
    case rapidjson::kNullType: return Value();
    case rapidjson::kFalseType: return Value(false);
    case rapidjson::kTrueType: return Value(true);
    case rapidjson::kStringType:
      if (isRawNumber(node)) return Value(std::strtod(std::string(rawNumberText(node)).c_str(), nullptr));
      return Value(std::string(node.GetString(), node.GetStringLength()));
    case rapidjson::kNumberType:
      if (node.IsInt64()) return Value(node.GetInt64());
      return Value(node.GetDouble());
    case rapidjson::kArrayType: {
      if (maxDepth <= 0) return Value();
      ValueList list;
      for (const auto& item : node.GetArray()) list.push_back(toValue(item, maxDepth - 1));
      return Value(std::move(list));
    }
    case rapidjson::kObjectType: {
      if (maxDepth <= 0) return Value();
      ValueMap map;
      for (const auto& member : node.GetObject())
        map.set(std::string(member.name.GetString(), member.name.GetStringLength()), toValue(member.value, maxDepth - 1));
      return Value(std::move(map));
    }
  }
  return Value();
}

}  // namespace tolva
