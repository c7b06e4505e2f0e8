// The colour-sequence tables and the stripping of prefixed codes from the plain copy.
#include "display/colour_codes.h"
#include "display/display.h"
#include "dropfile/drop_info.h"

#include <gtest/gtest.h>

namespace {

// Each case is checked in both forms: the two halves and the joined sequence.
class ColourSequenceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetAllState();
    DropInfo.graphicsMode = -1;
  }
  std::string Sequence(int16_t fore, int16_t back) {
    std::string first, second;
    BuildColourSequence(fore, back, first, second);
    EXPECT_EQ(first.size(), 7u);
    EXPECT_EQ(second.size(), 3u);
    EXPECT_EQ(ColourSequence(fore, back), first + second) << "the joined form";
    return first + second;
  }
};

TEST_F(ColourSequenceTest, TranslatesPcColoursIntoAnsiOrder) {
  const char *foreground[16] = {"0;30", "0;34", "0;32", "0;36", "0;31", "0;35", "0;33", "0;37",
                                "1;30", "1;34", "1;32", "1;36", "1;31", "1;35", "1;33", "1;37"};
  const char *background[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};
  for (int16_t f = 0; f < 16; ++f)
    for (int16_t b = 0; b < 8; ++b)
      EXPECT_EQ(Sequence(f, b),
                std::string("\x1b[") + foreground[f] + ";" + background[b] + "m")
          << f << " on " << b;
}

TEST_F(ColourSequenceTest, OutOfRangeColoursFallBackToBrightWhiteOnBlack) {
  struct Case {
    int16_t fore, back;
    std::string expected;
  } cases[] = {
      {16, 0, "\x1b[1;37;40m"}, {-1, 1, "\x1b[1;37;44m"}, {31, 8, "\x1b[1;37;40m"},
      {4, -3, "\x1b[0;31;40m"}, {9, 100, "\x1b[1;34;40m"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Sequence(c.fore, c.back), c.expected) << c.fore << " on " << c.back;
}

TEST_F(ColourSequenceTest, NoColourWantedGivesBrightWhiteOnBlackWhateverWasAsked) {
  DropInfo.graphicsMode = 0;
  EXPECT_EQ(Sequence(1, 4), "\x1b[1;37;40m");
  EXPECT_EQ(Sequence(0, 0), "\x1b[1;37;40m");
}

TEST_F(ColourSequenceTest, BlinkDoublesABrightSequenceAndMarksANormalOne) {
  EXPECT_EQ(BlinkingColourSequence(11, 0, 1), "\x1b[1;36;40m\x1b[5;36;40m");
  EXPECT_EQ(BlinkingColourSequence(3, 0, 1), "\x1b[5;36;40m");
  EXPECT_EQ(BlinkingColourSequence(3, 2, 0), "\x1b[0;36;42m");
  // Any nonzero blink counts; a colour above 15 is bright white, and above 7 it doubles.
  EXPECT_EQ(BlinkingColourSequence(20, 0, -1), "\x1b[1;37;40m\x1b[5;37;40m");
}

TEST(StripCodePrefixes, DeletesPrefixAndMarkerWhereverAPrefixStandsBeforeAMarker) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"a*@b@c", "ab@c"},     // "*" and its marker go, the closing marker stays for the scan
      {"%@x@", "x@"},         //
      {"%*@x@", "x@"},        // both prefixes and the marker
      {"*%}x}", "x}"},        //
      {"**@x", "*x"},         // only the prefix right before the marker
      {"50% done", "50% done"}, // a prefix without a marker is text
      {"*", "*"},             //
      {"%", "%"},             //
      {"a*", "a*"},           //
      {"*@", ""},             //
      {"%*@", ""},            //
      {"*@*@*@", "*@"},       // after a deletion the walk moves on: what slid into place stays
      {"%*%@", "%"},          // "%*" has no marker after it; "*%@" at the next position has
      {"*~*`", "*`"},         //
      {"x*ay", "x*ay"},       // "a" is no marker
      {std::string("*\0@", 3), std::string("*\0@", 3)},
  };
  for (const Case &c : cases) {
    std::string text = c.text;
    StripCodePrefixes(text);
    EXPECT_EQ(text, c.expected) << "text: " << c.text;
  }
}

TEST(MarkerColour, SevenMarkersWithTheirColours) {
  const std::string markers = "@^|{}~`";
  const int16_t colours[] = {11, 12, 13, 14, 15, 9, 10};
  for (size_t i = 0; i < markers.size(); ++i)
    EXPECT_EQ(MarkerColour(markers[i]), colours[i]) << markers[i];
  for (char c : std::string("*%#[]<>!$&a0 \x1b"))
    EXPECT_EQ(MarkerColour(c), -1) << c;
}

} // namespace
