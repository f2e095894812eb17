#pragma once
// The parsed agent configuration file: a JSON object that keeps its members
// in file order. It is a RapidJSON document rather than a Value tree
// because these files grow to tens of megabytes and are rewritten on every
// install.

#include <rapidjson/document.h>

#include <string>
#include <string_view>

#include "core/value.h"
#include "mcp/config_fs.h"

namespace tolva {

using ConfigDocument = rapidjson::Document;
using JsonNode = rapidjson::Value;

// Parses standard JSON whose top level is an object into `document`,
// reading what the agents' JavaScript runtime reads, and the way it does:
//  - a key given twice keeps its last value at the first key's place;
//  - keys that JavaScript takes for array indices ("0", "17") come first,
//    in numeric order, as in every JavaScript object;
//  - an escaped lone UTF-16 surrogate ("\ud83d", from a text cut inside an
//    emoji) is held in its three-byte generalised UTF-8 form, which
//    encodeConfig writes back as the same escape;
//  - a number that a double would change keeps its own text (see
//    encodeConfig);
//  - nesting is limited by memory only.
// False, with `document` an empty object, for anything else.
bool parseConfigDocument(std::string_view text, ConfigDocument& document);

// The same for large files, without copying strings: the parse works in
// `buffer`, which it fills from `text`, and the document points into it,
// so `buffer` must outlive the document. `text` must be valid UTF-8
// (ConfigFs guarantees it).
bool parseConfigDocumentInPlace(std::string_view text, std::string& buffer, ConfigDocument& document);

// A new document holding an empty object.
void resetToEmptyObject(ConfigDocument& document);

// The document as text, as Node's JSON.stringify(document, null, 2) writes
// it, plus a final line feed: two-space layout, one member per line;
// non-ASCII characters as they are, lone surrogates as lowercase escapes.
// Numbers differ from Node's where Node would lose or change them:
// integers keep their own digits (also beyond 2^53 and 64 bits); numbers
// beyond the double range, non-zero numbers too small for a double, and
// literals of more than 100 digits keep the text they were read with;
// other numbers read with a fraction or an exponent are written in
// shortest round-trip form with ".0" for whole values (1e2 gives 100.0).
// `sizeHint`, the size of the text read, saves regrowing the output.
// Throws std::length_error rather than grow beyond `maxBytes`: indenting a
// small but deeply nested file can multiply its size many times.
std::string encodeConfig(const JsonNode& document, std::size_t sizeHint = 0,
                         std::size_t maxBytes = kMaxConfigFileBytes);

// True when the text uses comments or trailing commas outside strings.
// Does not check that the text is otherwise JSON.
bool isNonStandardJson(std::string_view text);

// Sets `object[key]` in place when the key exists, else appends it.
void setMember(JsonNode& object, std::string_view key, JsonNode value, ConfigDocument::AllocatorType& allocator);
const JsonNode* findMember(const JsonNode& object, std::string_view key);

JsonNode toJsonNode(const Value& value, ConfigDocument::AllocatorType& allocator);

}  // namespace tolva

namespace tolva {
// The node as a Value; objects and arrays deeper than `maxDepth` below it
// read as null, which keeps the conversion's recursion bounded.
Value toValue(const JsonNode& node, int maxDepth = 16);
}  // namespace tolva
