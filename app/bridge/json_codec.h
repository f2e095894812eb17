#pragma once
// JSON text <-> Value for the page bridge: the page's argument lists
// arrive as JSON text and the envelopes go back as JSON text. The same
// number and string rules serve the agent configuration files, so a value
// reads and writes the way the agents' own JavaScript runtime does.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/value.h"

namespace tolva {

// Parses standard JSON (no comments, no trailing commas, valid UTF-8).
// A key given twice in one object keeps its last value at the place of its
// first occurrence. Integers that fit 64 bits stay integers; every other
// number is a double. Gives none for anything that is not JSON, and for
// nesting deeper than `maxDepth`.
std::optional<Value> parseJson(std::string_view text, int maxDepth = 512);

// A JSON number literal as the agents' JavaScript runtime reads it, but
// with integers kept exact: a literal without fraction or exponent that
// fits 64 bits is an integer (signed, or unsigned above the signed range);
// any other literal is the correctly rounded double, infinite or zero when
// beyond the double range. RapidJSON's own conversion is off by one unit
// in the last place for some literals, so the parsers read number text and
// convert it here.
std::variant<int64_t, uint64_t, double> parseJsonNumber(std::string_view literal);

// Compact JSON text. Non-finite doubles are written as null.
std::string encodeJson(const Value& value);

// Appends `text` as a JSON string: quote, backslash and control characters
// escaped, everything else (non-ASCII included) as it is.
void appendJsonString(std::string& out, std::string_view text);

// Appends a double in the shortest decimal form that reads back the same
// value, in the layout of JavaScript's number-to-text conversion, with
// ".0" added to whole values so that the number stays a non-integer when
// read again (1e2 gives "100.0", 1e21 gives "1e+21").
void appendJsonDouble(std::string& out, double value);

}  // namespace tolva
