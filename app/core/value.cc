/*
 * Implements map lookup and debug printing for Value. ValueMap is a vector of key/value pairs
 * searched linearly, so keys keep insertion order, and set overwrites in place so a key keeps its
 * position. debugString walks the variant recursively and writes a JSON-like text.
 */
#include "core/value.h"

#include <cstdio>
#include <sstream>

namespace tolva {

const Value& nullValue() {
  // A function-local static, so get() and operator[] can return a reference to null that outlives
  // every call.
  static const Value kNull;
  return kNull;
}

ValueMap::ValueMap(std::initializer_list<Entry> entries) {
  // Goes through set, so a repeated key keeps its first position and takes the last value:
  // {{"a",1},{"a",2}} becomes one entry, a=2.
  for (const auto& entry : entries) set(entry.first, entry.second);
}

const Value* ValueMap::find(const std::string& key) const {
  for (const auto& entry : entries_)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

const Value& ValueMap::get(const std::string& key) const {
  const Value* found = find(key);
  return found ? *found : nullValue();
}

void ValueMap::set(std::string key, Value value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

bool ValueMap::erase(const std::string& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

// Compares entries in order, so two maps holding the same pairs in a different insertion order are
// unequal.
bool ValueMap::operator==(const ValueMap& other) const { return entries_ == other.entries_; }

const Value& Value::operator[](const std::string& key) const {
  if (!isMap()) return nullValue();
  return asMap().get(key);
}

namespace {

void quote(std::ostringstream& out, const std::string& text) {
  out << '"';
  for (char c : text) {
    // Only quotes, backslashes and newlines are escaped. Every other byte is written unchanged.
    if (c == '"' || c == '\\') out << '\\' << c;
    else if (c == '\n') out << "\\n";
    else out << c;
  }
  out << '"';
}

void write(std::ostringstream& out, const Value& value) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) out << "null";
        else if constexpr (std::is_same_v<V, bool>) out << (v ? "true" : "false");
        else if constexpr (std::is_same_v<V, int64_t>) out << v;
        else if constexpr (std::is_same_v<V, double>) {
          char buffer[32];
          // %.17g prints enough digits to read back the same double. For example, 0.1 prints as
          // 0.10000000000000001.
          std::snprintf(buffer, sizeof buffer, "%.17g", v);
          out << buffer;
        } else if constexpr (std::is_same_v<V, std::string>) quote(out, v);
        else if constexpr (std::is_same_v<V, ValueList>) {
          out << '[';
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out << ',';
            write(out, v[i]);
          }
          out << ']';
        } else {
          out << '{';
          bool first = true;
          for (const auto& [key, item] : v) {
            if (!first) out << ',';
            first = false;
            quote(out, key);
            out << ':';
            write(out, item);
          }
          out << '}';
        }
      },
      value.storage());
}

}  // namespace

std::string Value::debugString() const {
  std::ostringstream out;
  write(out, *this);
  return out.str();
}

}  // namespace tolva
