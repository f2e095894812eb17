#pragma once
// Loose readings of values a page sent, shared by every bridge handler: a
// value of the wrong type counts as absent (none).

#include <cstdint>
#include <optional>

#include "core/value.h"

namespace tolva {

// A boolean, or the text true or false in any case with white space
// around it. Numbers (1 and 0 too) and everything else give none.
std::optional<bool> looseBool(const Value& value);

// An integer; a real without a fractional part that an int64 can hold; or
// a text of decimal or "0x"/"0X"-prefixed hexadecimal digits with an
// optional sign and white space around it, within the int64 range.
// Everything else gives none.
std::optional<int64_t> looseInt(const Value& value);

}  // namespace tolva
