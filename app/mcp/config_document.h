#pragma once
// The parsed agent configuration file: a JSON object that keeps its members
// in file order. It is a RapidJSON document rather than a Value tree
// because these files grow to tens of megabytes and are rewritten on every
// install.

#include <rapidjson/document.h>

#include <string>
#include <string_view>

#include "core/value.h"

namespace tolva {

using ConfigDocument = rapidjson::Document;
using JsonNode = rapidjson::Value;

// Parses standard JSON whose top level is an object into `document`, with
// the agents' duplicate-key rule (the last value wins, at the first
// key's place). False, with `document` an empty object, for anything else.
bool parseConfigDocument(std::string_view text, ConfigDocument& document);

// The same for large files, without copying strings: the document points
// into `text`, which the parse overwrites and which must outlive the
// document. `text` must be valid UTF-8 (ConfigFs guarantees it).
bool parseConfigDocumentInPlace(std::string& text, ConfigDocument& document);

// A new document holding an empty object.
void resetToEmptyObject(ConfigDocument& document);

// The document as text: two-space layout, one member per line, a final
// line feed; integers as integers, other numbers in shortest round-trip
// form with ".0" for whole values; non-ASCII characters as they are.
// `sizeHint`, the size of the text read, saves regrowing the output.
std::string encodeConfig(const JsonNode& document, std::size_t sizeHint = 0);

// True when the text uses comments or trailing commas outside strings.
// Does not check that the text is otherwise JSON.
bool isNonStandardJson(std::string_view text);

// Sets `object[key]` in place when the key exists, else appends it.
void setMember(JsonNode& object, std::string_view key, JsonNode value, ConfigDocument::AllocatorType& allocator);
const JsonNode* findMember(const JsonNode& object, std::string_view key);

JsonNode toJsonNode(const Value& value, ConfigDocument::AllocatorType& allocator);

}  // namespace tolva

namespace tolva {
Value toValue(const JsonNode& node);
}  // namespace tolva
