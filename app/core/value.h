#pragma once
// Value: the one dynamic value type of the client. It is what crosses the
// native channels (null, bool, int64, double, string, list, string-keyed
// map) and what the page bridge's JSON arguments and envelopes decode to.
// Maps keep insertion order, because envelopes and argument maps are
// ordered.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tolva {

class Value;
using ValueList = std::vector<Value>;

class ValueMap {
 public:
  using Entry = std::pair<std::string, Value>;
  ValueMap() = default;
  ValueMap(std::initializer_list<Entry> entries);

  // Null when the key is absent.
  const Value& get(const std::string& key) const;
  const Value* find(const std::string& key) const;
  // Replaces the value of an existing key in place, else appends.
  void set(std::string key, Value value);
  bool erase(const std::string& key);

  // Defined after Value: clang needs Value complete to instantiate them.
  std::size_t size() const;
  bool empty() const;
  std::vector<Entry>::const_iterator begin() const;
  std::vector<Entry>::const_iterator end() const;
  const std::vector<Entry>& entries() const { return entries_; }

  bool operator==(const ValueMap& other) const;

 private:
  std::vector<Entry> entries_;
};

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, ValueList, ValueMap>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : storage_(b) {}
  Value(int i) : storage_(int64_t{i}) {}
  Value(int64_t i) : storage_(i) {}
  Value(double d) : storage_(d) {}
  Value(const char* s) : storage_(std::string(s)) {}
  Value(std::string s) : storage_(std::move(s)) {}
  Value(ValueList l) : storage_(std::move(l)) {}
  Value(ValueMap m) : storage_(std::move(m)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }
  bool isBool() const { return std::holds_alternative<bool>(storage_); }
  bool isInt() const { return std::holds_alternative<int64_t>(storage_); }
  bool isDouble() const { return std::holds_alternative<double>(storage_); }
  bool isString() const { return std::holds_alternative<std::string>(storage_); }
  bool isList() const { return std::holds_alternative<ValueList>(storage_); }
  bool isMap() const { return std::holds_alternative<ValueMap>(storage_); }

  // Accessors for a known kind; they throw std::bad_variant_access otherwise.
  bool asBool() const { return std::get<bool>(storage_); }
  int64_t asInt() const { return std::get<int64_t>(storage_); }
  double asDouble() const { return std::get<double>(storage_); }
  const std::string& asString() const { return std::get<std::string>(storage_); }
  const ValueList& asList() const { return std::get<ValueList>(storage_); }
  const ValueMap& asMap() const { return std::get<ValueMap>(storage_); }
  ValueList& asList() { return std::get<ValueList>(storage_); }
  ValueMap& asMap() { return std::get<ValueMap>(storage_); }

  // Convenience for maps: null when this is not a map or lacks the key.
  const Value& operator[](const std::string& key) const;

  const Storage& storage() const { return storage_; }
  bool operator==(const Value& other) const { return storage_ == other.storage_; }

  // A compact, JSON-like text form for logs and test failure messages.
  std::string debugString() const;

 private:
  Storage storage_;
};

inline std::size_t ValueMap::size() const { return entries_.size(); }
inline bool ValueMap::empty() const { return entries_.empty(); }
inline std::vector<ValueMap::Entry>::const_iterator ValueMap::begin() const { return entries_.begin(); }
inline std::vector<ValueMap::Entry>::const_iterator ValueMap::end() const { return entries_.end(); }

const Value& nullValue();

}  // namespace tolva
