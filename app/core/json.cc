#include "core/json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace tolva {

namespace {

// Builds a Value tree from the reader's events with an explicit stack, so
// deep documents cannot exhaust the call stack.
class ValueBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ValueBuilder> {
 public:
  explicit ValueBuilder(int maxDepth) : maxDepth_(maxDepth) {}

  bool Null() { return add(Value()); }
  bool Bool(bool b) { return add(Value(b)); }
  bool Int(int i) { return add(Value(int64_t{i})); }
  bool Uint(unsigned u) { return add(Value(int64_t{u})); }
  bool Int64(int64_t i) { return add(Value(i)); }
  bool Uint64(uint64_t u) {
    if (u > uint64_t(std::numeric_limits<int64_t>::max())) return add(Value(double(u)));
    return add(Value(int64_t(u)));
  }
  bool Double(double d) { return add(Value(d)); }
  // Under kParseNumbersAsStringsFlag, numbers arrive here as text. An integer above the int64_t
  // range, which parseJsonNumber keeps as uint64_t, is stored as a double, as in Uint64.
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    auto number = parseJsonNumber({text, length});
    if (auto* i = std::get_if<int64_t>(&number)) return add(Value(*i));
    if (auto* u = std::get_if<uint64_t>(&number)) return add(Value(double(*u)));
    return add(Value(std::get<double>(number)));
  }
  bool String(const char* text, rapidjson::SizeType length, bool) { return add(Value(std::string(text, length))); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    // The key waits on the top frame until the next value event moves it into the map through
    // addMember.
    frames_.back().pendingKey.assign(text, length);
    return true;
  }
  bool StartObject() { return open(Value(ValueMap())); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool StartArray() { return open(Value(ValueList())); }
  bool EndArray(rapidjson::SizeType) { return close(); }

  std::optional<Value> take() { return std::move(result_); }

 private:
  struct Frame {
    Value container;
    std::string pendingKey;
  };

  bool open(Value container) {
    // Refusing here makes the handler return false, which stops RapidJSON with an error, so
    // parseJson gives none. With maxDepth 512, the 513th nested array or object is refused.
    if (int(frames_.size()) >= maxDepth_) return false;
    frames_.push_back(Frame{std::move(container), {}});
    return true;
  }

  bool close() {
    Value done = std::move(frames_.back().container);
    frames_.pop_back();
    return add(std::move(done));
  }

  bool add(Value value) {
    // With no open container, the value is the document's root.
    if (frames_.empty()) {
      result_ = std::move(value);
      return true;
    }
    Frame& frame = frames_.back();
    if (frame.container.isList()) {
      frame.container.asList().push_back(std::move(value));
      return true;
    }
    addMember(frame, std::move(value));
    return true;
  }

  // ValueMap::set replaces a repeated key in its first place, which is
  // exactly the duplicate-key rule. It is linear per key; bridge messages
  // are small, and the configuration files use their own document type.
  static void addMember(Frame& frame, Value value) {
    frame.container.asMap().set(std::move(frame.pendingKey), std::move(value));
  }

  int maxDepth_;
  std::vector<Frame> frames_;
  std::optional<Value> result_;
};

// Reading numbers as strings sends their digits to parseJsonNumber, and validation rejects invalid
// UTF-8. The iterative parser avoids recursion, and stop-when-done ends the parse after the root
// so that onlyWhitespaceFrom can check the rest.
constexpr unsigned kParseFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag;

// The value of four hexadecimal digits at `at`, or none.
std::optional<unsigned> hex4(std::string_view text, std::size_t at) {
  // For example, "00e9" gives 0xE9. Fewer than four characters left, or any non-hex digit, gives
  // none.
  if (at + 4 > text.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
    else return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

bool onlyWhitespaceFrom(std::string_view text, std::size_t offset) {
  for (std::size_t i = offset; i < text.size(); ++i) {
    char c = text[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

void encode(std::string& out, const Value& value) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // Integers are written exactly with to_string, and map members follow the map's own
        // iteration order.
        if constexpr (std::is_same_v<V, std::monostate>) out += "null";
        else if constexpr (std::is_same_v<V, bool>) out += v ? "true" : "false";
        else if constexpr (std::is_same_v<V, int64_t>) out += std::to_string(v);
        else if constexpr (std::is_same_v<V, double>) appendJsonDouble(out, v);
        else if constexpr (std::is_same_v<V, std::string>) appendJsonString(out, v);
        else if constexpr (std::is_same_v<V, ValueList>) {
          out += '[';
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            encode(out, v[i]);
          }
          out += ']';
        } else {
          out += '{';
          bool first = true;
          for (const auto& [key, item] : v) {
            if (!first) out += ',';
            first = false;
            appendJsonString(out, key);
            out += ':';
            encode(out, item);
          }
          out += '}';
        }
      },
      value.storage());
}

}  // namespace

std::variant<int64_t, uint64_t, double> parseJsonNumber(std::string_view literal) {
  const char* first = literal.data();
  const char* last = first + literal.size();
  bool integral = literal.find_first_of(".eE") == std::string_view::npos;
  if (integral) {
    int64_t signedValue = 0;
    // The end == last check rejects a partial parse. A literal such as "18446744073709551615"
    // overflows int64_t and goes on to the unsigned attempt, and one more than that overflows both
    // and becomes a double.
    if (auto [end, error] = std::from_chars(first, last, signedValue); error == std::errc() && end == last)
      return signedValue;
    uint64_t unsignedValue = 0;
    if (auto [end, error] = std::from_chars(first, last, unsignedValue); error == std::errc() && end == last)
      return unsignedValue;
  }
  double value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  // For example, "1e400" gives infinity, "1e-400" gives zero and "-1e-400" gives negative zero.
  if (error == std::errc::result_out_of_range) {
    // Too large gives infinity, too small zero, as in JavaScript. Only an
    // exponent can make a literal too small, and only a negative one.
    auto e = literal.find_first_of("eE");
    bool tiny = e != std::string_view::npos && e + 1 < literal.size() && literal[e + 1] == '-';
    bool negative = !literal.empty() && literal.front() == '-';
    double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
  }
  return value;
}

std::optional<LoneSurrogateEscape> findLoneSurrogateEscape(std::string_view text, std::size_t from) {
  for (std::size_t i = text.find('\\', from); i != std::string_view::npos; i = text.find('\\', i)) {
    if (i + 1 >= text.size()) break;
    if (text[i + 1] != 'u') {
      i += 2;  // a one-character escape, perhaps of a backslash
      continue;
    }
    std::optional<unsigned> unit = hex4(text, i + 2);
    if (!unit || *unit < 0xD800 || *unit > 0xDFFF) {
      i += 2;
      continue;
    }
    // hex4 succeeded, so i + 6 lies within the text. A high surrogate followed directly by an
    // escaped low one is a valid pair and is skipped as twelve bytes. A lone low surrogate, or a
    // high one followed by anything else, is reported.
    if (*unit <= 0xDBFF && text.substr(i + 6, 2) == "\\u") {
      std::optional<unsigned> next = hex4(text, i + 8);
      if (next && *next >= 0xDC00 && *next <= 0xDFFF) {
        i += 12;  // a whole pair
        continue;
      }
    }
    return LoneSurrogateEscape{i, *unit};
  }
  return std::nullopt;
}

std::optional<Value> parseJson(std::string_view text, int maxDepth) {
  // A lone surrogate cannot be UTF-8: it reads as U+FFFD, which has an
  // escape of the same length, so the text keeps its layout.
  std::string replaced;
  // The copy is made only when a lone escape is found, and each later search starts just past the
  // six bytes most recently rewritten.
  if (auto lone = findLoneSurrogateEscape(text)) {
    replaced.assign(text);
    for (; lone; lone = findLoneSurrogateEscape(replaced, lone->offset + 6))
      replaced.replace(lone->offset, 6, "\\ufffd");
    text = replaced;
  }
  ValueBuilder builder(maxDepth);
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::Reader reader;
  if (reader.Parse<kParseFlags>(stream, builder).IsError()) return std::nullopt;
  // Tell() is the offset where the reader stopped after the root value.
  if (!onlyWhitespaceFrom(text, stream.Tell())) return std::nullopt;
  return builder.take();
}

std::string encodeJson(const Value& value) {
  std::string out;
  encode(out, value);
  return out;
}

// The bytes that appendJsonString must look at: those it escapes, and the
// lead byte of a held surrogate. One table lookup per byte keeps the loop
// over long texts fast.
constexpr std::array<bool, 256> kStopsStringRun = [] {
  std::array<bool, 256> stops{};
  // Bytes below 0x20 are the control characters that JSON requires escaped. 0x7F and the bytes of
  // other UTF-8 sequences pass through unchanged.
  for (int c = 0; c < 0x20; ++c) stops[std::size_t(c)] = true;
  stops['"'] = stops['\\'] = stops[0xED] = true;
  return stops;
}();

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A byte that needs no attention extends the current run, which is copied in a single append
    // when the run ends.
    if (!kStopsStringRun[c]) continue;
    if (c == 0xED) {
      // 0xED leads U+D000 to U+DFFF; only a surrogate has a second byte
      // of 0xA0 or more.
      if (i + 2 >= text.size() || static_cast<unsigned char>(text[i + 1]) < 0xA0) continue;
      out.append(text.data() + runStart, i - runStart);
      unsigned unit = 0xD000 | (unsigned(text[i + 1] & 0x3F) << 6) | unsigned(text[i + 2] & 0x3F);
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
      i += 2;
      runStart = i + 1;
      continue;
    }
    out.append(text.data() + runStart, i - runStart);
    runStart = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  // The last run, up to the end of the text, is copied after the loop.
  out.append(text.data() + runStart, text.size() - runStart);
  out += '"';
}

void appendJsonDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // Zero is handled separately because signbit keeps the sign of negative zero, which the value <
  // 0 test below would lose.
  if (value == 0) {
    out += std::signbit(value) ? "-0.0" : "0.0";
    return;
  }
  // The shortest round-trip digits, then JavaScript's placement rules.
  char buffer[64];
  // to_chars with a format but no precision gives the shortest digits that read back as the same
  // double. For 1.5 that is "1.5e+00", so digits is "15" and the exponent is 0.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific);
  std::string_view scientific(buffer, end - buffer);
  std::size_t ePos = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, ePos))
    if (c != '.') digits += c;
  int exponent = std::atoi(std::string(scientific.substr(ePos + 1)).c_str());
  int k = int(digits.size());
  int n = exponent + 1;  // the value is 0.digits times ten to the n

  if (value < 0) out += '-';
  // For 100, digits "1" with n = 3 gives "100.0". For 1.5, n = 1 takes the next branch and gives
  // "1.5", and for 0.5, n = 0 gives "0.5". Values outside these ranges, such as 1e21 with n = 22,
  // use the exponent form.
  if (k <= n && n <= 21) {
    out += digits;
    out.append(std::size_t(n - k), '0');
    out += ".0";
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, std::size_t(n));
    out += '.';
    out.append(digits, std::size_t(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(std::size_t(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += n - 1 >= 0 ? '+' : '-';
    out += std::to_string(std::abs(n - 1));
  }
}

}  // namespace tolva
