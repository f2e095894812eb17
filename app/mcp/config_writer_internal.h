#pragma once
// The entry readers behind ConfigWriter's status (config_writer.h), for its
// own file and its tests; nothing else includes this header.

#include <optional>
#include <string>

#include "core/value.h"

namespace tolva {

std::optional<std::string> _stripBearer(const Value& value);
std::optional<std::string> _extractToken(const Value& entry);
std::optional<std::string> _extractUrl(const Value& entry);
std::string _prefixOf(const std::string& token);

}  // namespace tolva
