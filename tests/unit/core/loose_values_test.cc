/*
 * Tests the lenient readers looseBool and looseInt, which accept a value either in its own JSON
 * type or written as text, and give nullopt for anything else.
 */
#include "core/loose_values.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tolva {
namespace {

TEST(LooseValues, Bool) {
  struct Case {
    Value value;
    std::optional<bool> result;
  } cases[] = {
      {true, true},        {false, false},      {" TRUE \n", true}, {"False", false}, {"yes", std::nullopt},
      {"", std::nullopt},  {1, std::nullopt},   {0, std::nullopt},  {1.0, std::nullopt}, {Value(), std::nullopt},
      {ValueList{true}, std::nullopt},
  };
  // Only real booleans or "true"/"false" in any case, with surrounding whitespace, are read;
  // numbers, "yes" and lists are not.
  for (const auto& c : cases) EXPECT_EQ(looseBool(c.value), c.result) << c.value.debugString();
}

TEST(LooseValues, Int) {
  struct Case {
    Value value;
    std::optional<int64_t> result;
  } cases[] = {
      {7, 7},
      {7.0, 7},
      {-2.0, -2},
      {7.5, std::nullopt},
      {1e300, std::nullopt},
      {" 12 ", 12},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-0x10", -16},
      {"-3", -3},
      {"+4", 4},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"-", std::nullopt},
      {"1.0", std::nullopt},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"0XfF", 255},
      {"--1", std::nullopt},
      {9223372036854775808.0, std::nullopt},
      {true, std::nullopt},
      {Value(), std::nullopt},
      {ValueMap{}, std::nullopt},
  };
  // Whole doubles pass but fractional ones, 1e300 and 2^63 do not; text may carry whitespace, one
  // sign and a 0x prefix in either case, and must fit int64 exactly.
  for (const auto& c : cases) EXPECT_EQ(looseInt(c.value), c.result) << c.value.debugString();
}

}  // namespace
}  // namespace tolva
