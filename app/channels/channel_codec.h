#pragma once
// The channel encoding: a small tagged binary form of Value.
//
//   0x00 null | 0x01 true | 0x02 false | 0x03 int64 (8 bytes LE)
//   0x04 double (8 bytes, IEEE 754 LE) | 0x05 string (size, UTF-8 bytes)
//   0x06 list (size, items) | 0x07 map (size, key string, value ...)
//
// Sizes are unsigned LEB128. Method calls are encoded as the list
// [method, arguments]; replies as [0, value] for success and
// [1, code, message, details] for an error; the empty message is the
// not-implemented reply.

#include <stdexcept>
#include <string>

#include "channels/binary_messenger.h"
#include "core/value.h"

namespace tolva {

struct ChannelDecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Bytes encodeValue(const Value& value);
// Throws ChannelDecodeError on truncated, trailing or unknown bytes.
Value decodeValue(const Bytes& bytes);

}  // namespace tolva
