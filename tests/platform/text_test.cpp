/*
 * Checks the text helpers at their edges: numbers read from loose text, numbers written back, and
 * pieces cut from strings. Each check is a plain call with a fixed result, and no state passes
 * between the tests.
 */
#include "platform/text.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

TEST(NumberOf, LeadingNumberRoundedHalfToEven) {
  // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and .5 gives 0. Reading stops at
  // the first character that does not fit, so "1e5" and "1,000" give 1. 18446744073709551620 is
  // 2^64 + 4 and would wrap to 4 if it did not stop at INT64_MAX.
  const struct {
    const char *text;
    int64_t value;
  } cases[] = {
      {"", 0},          {"abc", 0},        {"42", 42},         {"   42", 42},
      {"\t7", 7},       {"42abc", 42},     {"4 2", 4},         {"-17", -17},
      {"+17", 17},      {"- 5", 0},        {"2.5", 2},         {"3.5", 4},
      {"2.51", 3},      {"2.4999", 2},     {"-2.5", -2},       {"-3.5", -4},
      {".5", 0},        {".6", 1},         {"1e5", 1},         {"007", 7},
      {"12:34", 12},    {"1,000", 1},      {"9223372036854775807", INT64_MAX},
      {"99999999999999999999999", INT64_MAX},
      {"-99999999999999999999999", INT64_MIN},
      // Past the top, the digits must not wrap around to a small number.
      {"18446744073709551620", INT64_MAX}, {"-18446744073709551620", INT64_MIN},
      {"9223372036854775808", INT64_MAX},  {"-9223372036854775808", INT64_MIN},
  };
  for (const auto &c : cases)
    EXPECT_EQ(NumberOf(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberForms, PlainAndSignedBlank) {
  EXPECT_EQ(PlainNumber(0), "0");
  EXPECT_EQ(PlainNumber(-12), "-12");
  // A blank takes the place of the plus sign, for zero too.
  EXPECT_EQ(SignedBlankNumber(0), " 0");
  EXPECT_EQ(SignedBlankNumber(20), " 20");
  EXPECT_EQ(SignedBlankNumber(-5), "-5");
}

TEST(TextPieces, NeverReachOutside) {
  EXPECT_EQ(LeftText("ab", 5), "ab");
  EXPECT_EQ(RightText("ab", 5), "ab");
  EXPECT_EQ(RightText("abcdef", 2), "ef");
  // Positions count from 1, so 0 and 4 both lie outside "abc" and give nothing.
  EXPECT_EQ(MidText("abc", 4), "");
  EXPECT_EQ(MidText("abc", 0), "");
  EXPECT_EQ(MidText("abcdef", 3, 2), "cd");
  EXPECT_EQ(StripBlanks("  a b  "), "a b");
  EXPECT_EQ(StripBlanks("   "), "");
  // Only a to z change; a byte above 127 stays as it is.
  EXPECT_EQ(UpperCase("rip\x82z"), "RIP\x82Z");
}

} // namespace
