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
// number is a double. An escape of a lone UTF-16 surrogate ("\ud83d" from a
// string cut inside an emoji) reads as U+FFFD, so every text in the result
// is valid UTF-8. Gives none for anything that is not JSON, and for nesting
// deeper than `maxDepth`.
std::optional<Value> parseJson(std::string_view text, int maxDepth = 512);

// An escape "\uXXXX" in JSON text whose code unit is a UTF-16 surrogate
// without its other half. JavaScript keeps such code units in its strings
// (and JSON.parse accepts them); UTF-8 cannot hold them.
struct LoneSurrogateEscape {
  std::size_t offset;  // of the backslash; the escape is six bytes long
  unsigned codeUnit;   // 0xD800 to 0xDFFF
};

// The first lone surrogate escape at or after `from`, which must not be
// inside an escape. Backslashes outside strings are not JSON anyway, so the
// scan needs no notion of where strings are.
std::optional<LoneSurrogateEscape> findLoneSurrogateEscape(std::string_view text, std::size_t from = 0);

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
// escaped, everything else (non-ASCII included) as it is. A surrogate code
// unit held in three-byte form (see parseConfigDocument) is written as a
// lowercase "\udXXX" escape, as JavaScript writes a lone surrogate, so the
// output is always valid UTF-8.
void appendJsonString(std::string& out, std::string_view text);

// Appends a double in the shortest decimal form that reads back the same
// value, in the layout of JavaScript's number-to-text conversion, with
// ".0" added to whole values so that the number stays a non-integer when
// read again (1e2 gives "100.0", 1e21 gives "1e+21").
void appendJsonDouble(std::string& out, double value);

}  // namespace tolva
