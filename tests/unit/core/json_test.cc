/*
 * Tests the strict parser parseJson, including its duplicate-key and depth rules, and the escaping
 * and number text of encodeJson and appendJsonDouble.
 */
#include "core/json.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

TEST(ParseJson, ReadsStandardJsonOnly) {
  auto value = parseJson(R"( {"b": [1, 2.5, "x", true, null], "a": {"k": -7}} )");
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, Value(ValueMap{{"b", ValueList{1, 2.5, "x", true, Value()}}, {"a", ValueMap{{"k", -7}}}}));
  // Refused in turn: empty text, unclosed object, trailing comma, two values, a comment, single
  // quotes, invalid UTF-8, NaN and a leading zero.
  for (const char* bad : {"", "{", "{\"a\":1,}", "[1] [2]", "// c\n{}", "{'a':1}", "\"\xff\"", "NaN", "01"})
    EXPECT_EQ(parseJson(bad), std::nullopt) << bad;
  // Text with no dot or exponent becomes an integer; "1.0" and "1e2" become doubles.
  EXPECT_EQ(parseJson("7"), Value(7));
  EXPECT_EQ(parseJson("1.0"), Value(1.0));
  EXPECT_EQ(parseJson("1e2"), Value(100.0));
}

TEST(ParseJson, DuplicateKeysKeepTheLastValueAtTheFirstPlace) {
  // A repeated key keeps its first position but takes the last value.
  EXPECT_EQ(encodeJson(*parseJson(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
}

TEST(ParseJson, RefusesDeepNesting) {
  // 600 levels go past the default depth limit; the second argument raises the limit to 1000, so
  // the same text parses.
  std::string deep = std::string(600, '[') + std::string(600, ']');
  EXPECT_EQ(parseJson(deep), std::nullopt);
  EXPECT_TRUE(parseJson(deep, 1000));
}

TEST(EncodeJson, EscapesOnlyWhatJsonRequires) {
  // Only the quote, the backslash and control characters are escaped; non-ASCII bytes, U+2028 and
  // "</script>" pass through as they are.
  EXPECT_EQ(encodeJson(Value("a\"b\\c\n\t\x01\x1f\xC3\xBC\xE2\x80\xA8</script>")),
            "\"a\\\"b\\\\c\\n\\t\\u0001\\u001f\xC3\xBC\xE2\x80\xA8</script>\"");
  // Infinity is written as null, and a whole double keeps ".0" so it reads back as a double.
  EXPECT_EQ(encodeJson(Value(ValueMap{{"n", 1.0 / 0.0}, {"d", 0.5}, {"w", 3.0}})), R"({"n":null,"d":0.5,"w":3.0})");
}

// Exponent form starts at 1e21 and below 1e-6, as in JavaScript, and ".0" is added only to whole
// values written without an exponent.
TEST(AppendJsonDouble, UsesJavaScriptPlacementWithDotZeroForWholeValues) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {100, "100.0"},         {0.1, "0.1"},       {-2.5, "-2.5"},     {1e21, "1e+21"},  {1e20, "100000000000000000000.0"},
      {1.5e-7, "1.5e-7"},     {1e-6, "0.000001"}, {123e-20, "1.23e-18"}, {0.0, "0.0"},  {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& c : cases) {
    std::string out;
    appendJsonDouble(out, c.value);
    EXPECT_EQ(out, c.text);
  }
}

}  // namespace
}  // namespace tolva
