/*
 * Tests how theme settings read CSS colours and the theme mode. parseCssColor takes a Value and
 * gives an ARGB colour or none; parseThemeMode reads dark or light; the internal _parseChannel and
 * _parseAlpha read single components. Parameterised suites cover hex forms, functional rgb() and
 * rgba() forms, and refused forms, each case pairing the text with an expected 0xAARRGGBB value or
 * none.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "theme/theme_controller.h"
#include "theme/theme_controller_internal.h"

namespace tolva {
namespace {

struct ColorCase {
  const char* text;
  std::optional<uint32_t> argb;  // none: the text is refused
};

// Shows the case text in failure messages and test names instead of the struct's raw bytes.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseCssColorTest : public testing::TestWithParam<ColorCase> {};

TEST_P(ParseCssColorTest, ReadsTheColourOrNone) {
  auto parsed = parseCssColor(Value(GetParam().text));
  ASSERT_EQ(parsed.has_value(), GetParam().argb.has_value());
  if (parsed) {
    EXPECT_EQ(parsed->argb(), *GetParam().argb);
  }
}

// Three and four digits are each doubled (#abc gives AA BB CC with alpha FF). A fourth or eighth
// digit is the alpha and goes to the top byte. Surrounding blanks are ignored, and five or ten
// digits are refused.
INSTANTIATE_TEST_SUITE_P(
    Hex, ParseCssColorTest,
    testing::Values(ColorCase{"#abc", 0xFFAABBCC}, ColorCase{"#abcd", 0xDDAABBCC},
                    ColorCase{"#AABBCC80", 0x80AABBCC}, ColorCase{"  #1B1E24\n", 0xFF1B1E24},
                    ColorCase{"#aabbcc", 0xFFAABBCC},
                    // Wrong digit counts and non-digits.
                    ColorCase{"#abcde", std::nullopt}, ColorCase{"#ggg", std::nullopt},
                    ColorCase{"#", std::nullopt}, ColorCase{"#+f+f+f", std::nullopt},
                    ColorCase{"#aabbccddee", std::nullopt}));

// Worked numbers: in rgb(300, -5, 12.5), 12.5 rounds to 13 (0x0D), 300 clamps to 255 and -5 clamps
// to 0. 50% of 255 is 127.5, which rounds to 128 (0x80), and alpha 0.5 times 255 also gives 0x80.
// Commas and blanks separate alike, and a doubled comma is read as one separator.
INSTANTIATE_TEST_SUITE_P(
    Functional, ParseCssColorTest,
    testing::Values(ColorCase{"rgb(255, 0, 0)", 0xFFFF0000}, ColorCase{"rgba(0 0 0 / 50%)", 0x80000000},
                    ColorCase{"rgba(10, 20, 30, 0.5)", 0x800A141E}, ColorCase{"rgb(10 20 30 / 50%)", 0x800A141E},
                    ColorCase{"rgb(10,,20,30)", 0xFF0A141E}, ColorCase{"RGB(1,2,3)", 0xFF010203},
                    // Rounding halves away from zero, then clamping.
                    ColorCase{"rgb(300, -5, 12.5)", 0xFFFF000D}, ColorCase{"rgb(50%, 0, 0)", 0xFF800000},
                    ColorCase{"rgb(0, 0, 0, 2)", 0xFF000000}, ColorCase{"rgb(0, 0, 0, -1)", 0x00000000},
                    ColorCase{"rgb(1e2, .5e1, 7.)", 0xFF640507},
                    // Tabs and line breaks separate like blanks.
                    ColorCase{"rgb(1\t2\n3)", 0xFF010203},
                    // Anything between "rgb" and "(" and after the last ")" is not read.
                    ColorCase{"rgbx(1,2,3)trailing", 0xFF010203},
                    // Piece counts, brackets, and numbers outside the usual form.
                    ColorCase{"rgb(1, 2)", std::nullopt}, ColorCase{"rgb(1, 2, 3, 4, 5)", std::nullopt},
                    ColorCase{"rgb 1 2 3", std::nullopt}, ColorCase{"rgb)1,2,3(", std::nullopt},
                    ColorCase{"rgb(1, 2, 3))", std::nullopt}, ColorCase{"rgb(inf, 0, 0)", std::nullopt},
                    ColorCase{"rgb(nan, 0, 0)", std::nullopt}, ColorCase{"rgb(0x10, 0, 0)", std::nullopt},
                    ColorCase{"rgb(%, 0, 0)", std::nullopt}, ColorCase{"rgb(1e, 0, 0)", std::nullopt}));

// Empty or blank text, colour names and other colour functions are all refused.
INSTANTIATE_TEST_SUITE_P(
    OtherForms, ParseCssColorTest,
    testing::Values(ColorCase{"", std::nullopt}, ColorCase{"   ", std::nullopt}, ColorCase{"red", std::nullopt},
                    ColorCase{"hsl(0, 100%, 50%)", std::nullopt}, ColorCase{"transparent", std::nullopt}));

// Values that are not text give none: a number, an empty Value and a list.
TEST(ParseCssColor, ValuesThatAreNotTextGiveNone) {
  EXPECT_FALSE(parseCssColor(Value(12)));
  EXPECT_FALSE(parseCssColor(Value()));
  EXPECT_FALSE(parseCssColor(Value(ValueList{Value("#abc")})));
}

// Components whose scaled value leaves the double range throw std::range_error instead of giving
// none; 1e308 is a finite double, but 1e308 × 255 is not.
TEST(ParseCssColor, ComponentBeyondTheDoubleRangeThrows) {
  EXPECT_THROW(parseCssColor(Value("rgb(1e999, 0, 0)")), std::range_error);
  EXPECT_THROW(parseCssColor(Value("rgb(0, 0, 0, 1e308)")), std::range_error);  // finite, times 255 is not
  EXPECT_THROW(parseCssColor(Value("rgb(0, 1e999%, 0)")), std::range_error);
}

// A bare channel is read on 0–255 and a bare alpha on 0–1 times 255, while a percentage scales to
// 255 for both. Channel "0.5" rounds to 1, "-0.5" rounds away from zero to -1 and clamps to 0, and
// "254.5" rounds to 255. Text with a unit is refused.
TEST(ParseComponents, ChannelAndAlphaScaleDifferently) {
  EXPECT_EQ(_parseChannel("0.5"), 1);
  EXPECT_EQ(_parseAlpha("0.5"), 128);
  EXPECT_EQ(_parseAlpha("50%"), 128);
  EXPECT_EQ(_parseChannel("50%"), 128);
  EXPECT_EQ(_parseChannel("-0.5"), 0);
  EXPECT_EQ(_parseChannel("254.5"), 255);
  EXPECT_EQ(_parseAlpha("1"), 255);
  EXPECT_FALSE(_parseChannel(""));
  EXPECT_FALSE(_parseChannel("5px"));
}

// Case and surrounding blanks are ignored; any other word, empty text or a value that is not text
// gives none.
TEST(ParseThemeMode, AcceptsBothModesInAnyCaseWithBlanks) {
  EXPECT_EQ(parseThemeMode(Value(" DARK ")), ThemeMode::dark);
  EXPECT_EQ(parseThemeMode(Value("Light")), ThemeMode::light);
  EXPECT_FALSE(parseThemeMode(Value("system")));
  EXPECT_FALSE(parseThemeMode(Value("")));
  EXPECT_FALSE(parseThemeMode(Value()));
  EXPECT_FALSE(parseThemeMode(Value(true)));
}

}  // namespace
}  // namespace tolva
