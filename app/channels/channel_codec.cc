/*
 * Turns a Value into the tagged byte form set out in channel_codec.h and reads it back. The writer
 * recurses over the value's variant and puts one tag byte before each item: integers and doubles
 * take eight little-endian bytes, and strings, lists and maps start with a LEB128 count. The
 * Reader walks the byte vector with a single cursor and checks every read against the end, so bad
 * or truncated input ends in ChannelDecodeError rather than a read past the buffer.
 */
#include "channels/channel_codec.h"

#include <cstring>

namespace tolva {
namespace {

// The enumerators are the wire bytes themselves, counting up from kNull at 0, so their order must
// stay fixed.
enum Tag : uint8_t { kNull = 0, kTrue, kFalse, kInt, kDouble, kString, kList, kMap };

// Nesting deeper than this is refused rather than risking the stack.
constexpr int kMaxDepth = 256;

// Writes unsigned LEB128, seven bits per byte with the low bits first and the high bit set on
// every byte except the last. For example, 300 gives 0xAC 0x02, and 0 still gives one byte because
// the loop body runs once.
void writeSize(Bytes& out, uint64_t size) {
  do {
    uint8_t byte = size & 0x7f;
    size >>= 7;
    if (size) byte |= 0x80;
    out.push_back(byte);
  } while (size);
}

void writeFixed(Bytes& out, uint64_t bits) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void writeString(Bytes& out, const std::string& text) {
  writeSize(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

void write(Bytes& out, const Value& value) {
  const auto& storage = value.storage();
  // The cases switch on the variant index, so they depend on the order of the alternatives in
  // Value's storage. An index outside 0 to 6 writes nothing.
  switch (storage.index()) {
    case 0: out.push_back(kNull); break;
    case 1: out.push_back(value.asBool() ? kTrue : kFalse); break;
    case 2:
      out.push_back(kInt);
      // A negative integer travels as its two's-complement bits, and read() casts it back to
      // int64_t.
      writeFixed(out, static_cast<uint64_t>(value.asInt()));
      break;
    case 3: {
      out.push_back(kDouble);
      uint64_t bits;
      double d = value.asDouble();
      // memcpy moves the double's exact bit pattern, so negative zero and NaN bits come back
      // unchanged.
      std::memcpy(&bits, &d, sizeof bits);
      writeFixed(out, bits);
      break;
    }
    case 4:
      out.push_back(kString);
      writeString(out, value.asString());
      break;
    case 5:
      out.push_back(kList);
      writeSize(out, value.asList().size());
      for (const auto& item : value.asList()) write(out, item);
      break;
    case 6:
      out.push_back(kMap);
      writeSize(out, value.asMap().size());
      for (const auto& [key, item] : value.asMap()) {
        writeString(out, key);
        write(out, item);
      }
      break;
  }
}

class Reader {
 public:
  explicit Reader(const Bytes& bytes) : bytes_(bytes) {}

  Value read(int depth) {
    // The top value is read at depth 0 and each list item or map value one level deeper, so any
    // item at depth 257 is refused.
    if (depth > kMaxDepth) throw ChannelDecodeError("value nested too deeply");
    switch (byte()) {
      case kNull: return Value();
      case kTrue: return Value(true);
      case kFalse: return Value(false);
      case kInt: return Value(static_cast<int64_t>(fixed()));
      case kDouble: {
        uint64_t bits = fixed();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return Value(d);
      }
      case kString: return Value(string());
      case kList: {
        uint64_t count = size();
        ValueList list;
        for (uint64_t i = 0; i < count; ++i) list.push_back(read(depth + 1));
        return Value(std::move(list));
      }
      case kMap: {
        uint64_t count = size();
        ValueMap map;
        for (uint64_t i = 0; i < count; ++i) {
          std::string key = string();
          map.set(std::move(key), read(depth + 1));
        }
        return Value(std::move(map));
      }
      default: throw ChannelDecodeError("unknown value tag");
    }
  }

  bool atEnd() const { return pos_ == bytes_.size(); }

 private:
  uint8_t byte() {
    if (pos_ >= bytes_.size()) throw ChannelDecodeError("message ends early");
    return bytes_[pos_++];
  }
  uint64_t fixed() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(byte()) << (8 * i);
    return bits;
  }
  uint64_t size() {
    uint64_t result = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = byte();
      result |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) {
        // Every item takes at least one byte, so a size beyond the rest of
        // the message is malformed; checking here avoids huge reservations.
        if (result > bytes_.size() - pos_) throw ChannelDecodeError("size beyond message");
        return result;
      }
    }
    throw ChannelDecodeError("size too long");
  }
  std::string string() {
    uint64_t length = size();
    // size() has already checked that length fits in the remaining bytes, so this copy stays
    // inside the buffer.
    std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return text;
  }

  const Bytes& bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

Bytes encodeValue(const Value& value) {
  Bytes out;
  write(out, value);
  return out;
}

Value decodeValue(const Bytes& bytes) {
  Reader reader(bytes);
  Value value = reader.read(0);
  if (!reader.atEnd()) throw ChannelDecodeError("trailing bytes after value");
  return value;
}

}  // namespace tolva
