#include "mcp/config_document.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include "core/json.h"

namespace tolva {
namespace {

// Both parsers must agree; the writer uses the in-place one.
std::string roundTrip(const std::string& text) {
  ConfigDocument document;
  EXPECT_TRUE(parseConfigDocument(text, document)) << text;
  std::string buffer;
  ConfigDocument inPlace;
  EXPECT_TRUE(parseConfigDocumentInPlace(text, buffer, inPlace)) << text;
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
      {"-0", "0"},
      {"5e-324", "5e-324"},
      {"0e-400", "0.0"},
      {"1.00000000000000000000000001", "1.0"},              // rounded: few enough digits
      // Where a double would lose the number, it keeps its own text.
      {"18446744073709551616", "18446744073709551616"},     // integers beyond 64 bits
      {"-9223372036854775809", "-9223372036854775809"},
      {"1e400", "1e400"},                                   // beyond the double range
      {"-1.5E+999", "-1.5E+999"},
      {"-1e-400", "-1e-400"},                               // non-zero, too small for a double
  };
  for (const auto& c : cases)
    EXPECT_EQ(roundTrip(std::string("{\"n\":") + c.input + "}"), std::string("{\n  \"n\": ") + c.written + "\n}\n")
        << c.input;

  // Hundreds of digits, integral or not.
  std::string digits(300, '7');
  for (std::string literal : {digits, "0." + digits, "-" + digits + "e-5"})
    EXPECT_EQ(roundTrip("{\"n\":[" + literal + "]}"), "{\n  \"n\": [\n    " + literal + "\n  ]\n}\n") << literal;
  // The kept text reads back as a number wherever the entry is read.
  ConfigDocument document;
  ASSERT_TRUE(parseConfigDocument(R"({"a": 1e400, "b": [18446744073709551616]})", document));
  EXPECT_EQ(encodeJson(toValue(document)), R"({"a":null,"b":[18446744073709552000.0]})");
}

TEST(ParseConfigDocument, LoneSurrogatesSurviveAsNodeWritesThem) {
  struct Case {
    const char* input;
    const char* written;
  } cases[] = {
      {R"("\ud83d")", R"("\ud83d")"},                          // high half of an emoji cut off
      {R"("\uDC00 x")", R"("\udc00 x")"},                      // low half alone; Node writes lowercase
      {R"("a\ud83d\ud83d\ude00b")", "\"a\\ud83d\xF0\x9F\x98\x80" "b\""},  // a lone half, then a pair
      {R"("\ude00\ud83d")", R"("\ude00\ud83d")"},              // halves in the wrong order
      {R"("\\ud83d")", R"("\\ud83d")"},                        // an escaped backslash, not an escape
      {R"("\ud83d\u0041")", R"("\ud83dA")"},
      {R"("\ud83d\uD83D")", R"("\ud83d\ud83d")"},
  };
  for (const auto& c : cases) {
    // The same text as a value and as a key.
    std::string input = std::string("{\"s\":") + c.input + "," + c.input + ":1}";
    std::string written = roundTrip(input);
    std::string quoted = c.written;
    EXPECT_EQ(written, "{\n  \"s\": " + quoted + ",\n  " + quoted + ": 1\n}\n") << c.input;
    EXPECT_TRUE(g_utf8_validate(written.data(), gssize(written.size()), nullptr)) << c.input;
  }
}

TEST(ParseConfigDocument, ArrayIndexKeysComeFirstAsInJavaScript) {
  EXPECT_EQ(roundTrip(R"({"b":1,"4294967294":2,"4294967295":3,"1":4,"01":5,"-1":6,"0":7,"1":8})"),
            "{\n  \"0\": 7,\n  \"1\": 8,\n  \"4294967294\": 2,\n  \"b\": 1,\n  \"4294967295\": 3,\n"
            "  \"01\": 5,\n  \"-1\": 6\n}\n");
}

TEST(ParseConfigDocument, DeepNestingParsesAndEncodesWithoutRecursion) {
  // Indenting makes the output grow with the square of the depth, so the
  // encoder runs on a small stack that a recursive encoder would overflow
  // long before this depth.
  constexpr int kDepth = 4000;
  std::string text = "{\"a\":" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
  std::string buffer;
  ConfigDocument document;
  ASSERT_TRUE(parseConfigDocumentInPlace(text, buffer, document));
  struct Job {
    const ConfigDocument* document;
    std::string written;
  } job{&document, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 64 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* data) -> void* {
                  auto* job = static_cast<Job*>(data);
                  job->written = encodeConfig(*job->document);
                  return nullptr;
                },
                &job),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(job.written.rfind("{\n  \"a\": [\n    [\n      [", 0), 0u);
  EXPECT_EQ(job.written.substr(job.written.size() - 4), "]\n}\n");
  std::string again;
  EXPECT_TRUE(parseConfigDocumentInPlace(job.written, again, document));

  // A small file nested a million deep would indent to terabytes: the
  // encoder stops at its limit instead.
  text = "{\"a\":" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}";
  ASSERT_TRUE(parseConfigDocumentInPlace(text, buffer, document));
  EXPECT_THROW(encodeConfig(document, 0, 64 << 20), std::length_error);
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
    std::string buffer;
    // The in-place parser leaves UTF-8 checks to ConfigFs.
    if (text.find('\xff') == std::string::npos) {
      EXPECT_FALSE(parseConfigDocumentInPlace(text, buffer, document)) << text;
    }
  }
  std::string withNul("{}\0{", 4);
  ConfigDocument nul;
  std::string buffer;
  EXPECT_FALSE(parseConfigDocumentInPlace(withNul, buffer, nul));
  EXPECT_FALSE(parseConfigDocument(withNul, nul));
  // The held form of a surrogate is not UTF-8 in a file.
  EXPECT_FALSE(parseConfigDocument("{\"a\":\"\xed\xa0\xbd\"}", nul));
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
