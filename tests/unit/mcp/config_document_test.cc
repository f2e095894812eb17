#include "mcp/config_document.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

// Both parsers must agree; the writer uses the in-place one.
std::string roundTrip(const std::string& text) {
  ConfigDocument document;
  EXPECT_TRUE(parseConfigDocument(text, document)) << text;
  std::string buffer = text;
  ConfigDocument inPlace;
  EXPECT_TRUE(parseConfigDocumentInPlace(buffer, inPlace)) << text;
  EXPECT_EQ(encodeConfig(inPlace), encodeConfig(document));
  return encodeConfig(document);
}

// Where the output differs from Node's, it is on purpose: integers beyond
// 2^53 keep all their digits, and whole doubles keep a ".0".

// The expected text is what Node's JSON.stringify(JSON.parse(input), null, 2)
// writes for the same input, plus the final line feed.
TEST(EncodeConfig, MatchesNodeLayoutByteForByte) {
  const std::string input =
      R"({"a":1,"b":[],"c":{},"d":[1,{"e":"\u00fc\u0001\n\"\\\u001f)" "\x7f" R"("}],"f":1.5,"g":-3,"h":null,)"
      R"("i":true,"j":"\u2028 </x>","k":1e300,"l":0.000001,"m":1e-7,"n":123456789.125,"o":[[]]})";
  const std::string expected =
      "{\n"
      "  \"a\": 1,\n"
      "  \"b\": [],\n"
      "  \"c\": {},\n"
      "  \"d\": [\n"
      "    1,\n"
      "    {\n"
      "      \"e\": \"\xC3\xBC\\u0001\\n\\\"\\\\\\u001f\x7f\"\n"
      "    }\n"
      "  ],\n"
      "  \"f\": 1.5,\n"
      "  \"g\": -3,\n"
      "  \"h\": null,\n"
      "  \"i\": true,\n"
      "  \"j\": \"\xE2\x80\xA8 </x>\",\n"
      "  \"k\": 1e+300,\n"
      "  \"l\": 0.000001,\n"
      "  \"m\": 1e-7,\n"
      "  \"n\": 123456789.125,\n"
      "  \"o\": [\n"
      "    []\n"
      "  ]\n"
      "}\n";
  EXPECT_EQ(roundTrip(input), expected);
}

TEST(EncodeConfig, NumbersKeepTheirKind) {
  struct Case {
    const char* input;
    const char* written;
  } cases[] = {
      {"100", "100"},                                       // integer stays integer
      {"1e2", "100.0"},                                     // exponent read: a double, whole value gets .0
      {"2.50", "2.5"},                                      // shortest form
      {"0.1", "0.1"},
      {"-0.5", "-0.5"},
      {"1.0", "1.0"},
      {"9223372036854775807", "9223372036854775807"},       // int64 max
      {"18446744073709551615", "18446744073709551615"},     // beyond int64 still an integer
      {"1e21", "1e+21"},
      {"1.2345678901234568e+23", "1.2345678901234569e+23"},  // JavaScript's choice among equals
      {"-1e-400", "-0.0"},
      {"-0", "0"},
      {"5e-324", "5e-324"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(roundTrip(std::string("{\"n\":") + c.input + "}"), std::string("{\n  \"n\": ") + c.written + "\n}\n")
        << c.input;
}

TEST(ParseConfigDocument, DuplicateKeysKeepTheLastValueAtTheFirstPlace) {
  EXPECT_EQ(roundTrip(R"({"a":1,"b":2,"a":{"x":1,"x":2}})"), "{\n  \"a\": {\n    \"x\": 2\n  },\n  \"b\": 2\n}\n");
  std::string many = "{";
  for (int i = 0; i < 40; ++i) many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  many += "\"k3\":\"last\"}";
  ConfigDocument document;
  ASSERT_TRUE(parseConfigDocument(many, document));
  EXPECT_EQ(document.MemberCount(), 40u);
  EXPECT_STREQ(document.MemberBegin()[3].value.GetString(), "last");
}

TEST(ParseConfigDocument, RefusesWhatIsNotAStandardJsonObject) {
  for (std::string text : {"", "[]", "\"text\"", "{", "{\"a\":1,}", "{\"a\":1} // c", "{'a':1}",
                           "{\"a\":\"\xff\"}", "{\"a\":1} x"}) {
    ConfigDocument document;
    EXPECT_FALSE(parseConfigDocument(text, document)) << text;
    EXPECT_TRUE(document.IsObject() && document.ObjectEmpty()) << text;
    std::string buffer = text;
    // The in-place parser leaves UTF-8 checks to ConfigFs.
    if (text.find('\xff') == std::string::npos) {
      EXPECT_FALSE(parseConfigDocumentInPlace(buffer, document)) << text;
    }
  }
  std::string withNul("{}\0{", 4);
  ConfigDocument nul;
  EXPECT_FALSE(parseConfigDocumentInPlace(withNul, nul));
  std::string deep(20000, '[');
  ConfigDocument document;
  EXPECT_FALSE(parseConfigDocument("{\"a\":" + deep + std::string(20000, ']') + "}", document));
}

TEST(IsNonStandardJson, FlagsCommentsAndTrailingCommasOutsideStrings) {
  struct Case {
    const char* text;
    bool flagged;
  } cases[] = {
      {R"({"a": 1})", false},
      {"{\"a\": 1} // note", true},
      {"{/* note */ \"a\": 1}", true},
      {"{\"a\": 1,}", true},
      {"{\"a\": [1, 2, \n\t\r ]}", true},
      {"{\"a\": 1, \"b\": 2}", false},
      {R"({"url": "https://example.com/a//b", "c": "/* x */"})", false},
      {R"({"a": "x,}", "b": ",]"})", false},
      {R"({"a": "say \"hi\" // not a comment"})", false},
      {R"({"a": "\\"} // after an escaped backslash the string is closed)", true},
      {"{\"a\": 1 / 2}", false},
      {"", false},
      {"{\"a\": 1,", false},  // a comma at the very end is not followed by a closer
  };
  for (const auto& c : cases) EXPECT_EQ(isNonStandardJson(c.text), c.flagged) << c.text;
}

}  // namespace
}  // namespace tolva
