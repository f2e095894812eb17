// The runner's colour parser, side by side with the library's: the page's
// background text reaches both, and where they disagree the window and the
// application's surfaces show different colours by design.
#include "channels/css_color.h"

#include <gtest/gtest.h>

#include <cmath>

#include "theme/theme_controller.h"

namespace tolva {
namespace {

struct BothParsers {
  const char* text;
  std::optional<uint32_t> library;         // ARGB
  std::optional<RgbColor> runner;          // components over 255
};

void PrintTo(const BothParsers& c, std::ostream* os) { *os << '"' << c.text << '"'; }

constexpr RgbColor rgb255(double r, double g, double b) { return {r / 255, g / 255, b / 255, 1}; }

class BothParsersTest : public testing::TestWithParam<BothParsers> {};

TEST_P(BothParsersTest, ReadTheTextAsTheTableSays) {
  const auto& c = GetParam();
  auto library = parseCssColor(Value(c.text));
  ASSERT_EQ(library.has_value(), c.library.has_value()) << "library";
  if (library) {
    EXPECT_EQ(library->argb(), *c.library) << "library";
  }
  auto runner = cssColor(std::string(c.text));
  ASSERT_EQ(runner.has_value(), c.runner.has_value()) << "runner";
  if (runner) {
    EXPECT_DOUBLE_EQ(runner->red, c.runner->red);
    EXPECT_DOUBLE_EQ(runner->green, c.runner->green);
    EXPECT_DOUBLE_EQ(runner->blue, c.runner->blue);
    EXPECT_EQ(runner->alpha, 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Agree, BothParsersTest,
    testing::Values(BothParsers{"#ABC", 0xFFAABBCC, rgb255(170, 187, 204)},
                    BothParsers{"#aabbcc", 0xFFAABBCC, rgb255(170, 187, 204)},
                    BothParsers{" \n#1B1E24\t", 0xFF1B1E24, rgb255(0x1B, 0x1E, 0x24)},
                    BothParsers{"rgb(255, 128, 0)", 0xFFFF8000, rgb255(255, 128, 0)},
                    BothParsers{"rgb(255 128 0)", 0xFFFF8000, rgb255(255, 128, 0)},
                    BothParsers{"RGB(1,2,3)", 0xFF010203, rgb255(1, 2, 3)},
                    BothParsers{"rgb(10,,20,30)", 0xFF0A141E, rgb255(10, 20, 30)},
                    BothParsers{"rgb(1, 2)", std::nullopt, std::nullopt},
                    BothParsers{"rgb()", std::nullopt, std::nullopt},
                    BothParsers{"", std::nullopt, std::nullopt},
                    BothParsers{"   ", std::nullopt, std::nullopt},
                    BothParsers{"#ggg", std::nullopt, std::nullopt},
                    BothParsers{"red", std::nullopt, std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    Differ, BothParsersTest,
    testing::Values(
        // Hexadecimal alpha: only the library reads it.
        BothParsers{"#abcd", 0xDDAABBCC, std::nullopt},
        BothParsers{"#aabbccdd", 0xDDAABBCC, std::nullopt},
        // Percentages: only the library scales them.
        BothParsers{"rgb(50%, 0, 0)", 0xFF800000, std::nullopt},
        // A fourth component: alpha for the library, ignored by the runner.
        BothParsers{"rgba(255, 128, 0, 0.5)", 0x80FF8000, rgb255(255, 128, 0)},
        // Five components: too many for the library, the first three for the runner.
        BothParsers{"rgb(1, 2, 3, 4, 5)", std::nullopt, rgb255(1, 2, 3)},
        // Out of range and fractional: rounded and clamped, or taken as they are.
        BothParsers{"rgb(300, -5, 12.5)", 0xFFFF000D, rgb255(300, -5, 12.5)},
        // A tab joins two numbers into one piece for the runner.
        BothParsers{"rgb(1\t2, 3, 4)", 0xFF010203, std::nullopt},
        BothParsers{"rgb(1, 2\t, 3)", 0xFF010203, rgb255(1, 2, 3)},
        BothParsers{"rgb(1,\t2, 3)", 0xFF010203, rgb255(1, 2, 3)},
        BothParsers{"rgb(1, 2, 3\t4)", 0xFF010203, std::nullopt},
        // The last ")" for the library, the first for the runner.
        BothParsers{"rgb(1, 2, 3))", std::nullopt, rgb255(1, 2, 3)},
        // C library number forms that the library's decimal grammar refuses.
        BothParsers{"rgb(0x10, 0, 0)", std::nullopt, rgb255(16, 0, 0)}));

TEST(RunnerCssColor, RefusesOverflowUnderflowAndNoText) {
  EXPECT_FALSE(cssColor(std::nullopt));
  EXPECT_FALSE(cssColor(std::string("rgb(1e999, 0, 0)")));
  EXPECT_FALSE(cssColor(std::string("rgb(1e-999, 0, 0)")));
  EXPECT_FALSE(cssColor(std::string("rgb(\n1, 2, 3)")));  // a line break is not trimmed from a piece
}

}  // namespace
}  // namespace tolva
