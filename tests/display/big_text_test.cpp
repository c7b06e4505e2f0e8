// Big letters from the 8 x 8 font on the local screen: set pixels only, 8 columns a character.
#include "display/big_font.h"
#include "display/machine.h"
#include "platform/video_memory.h"
#include "support/door_fixture.h"
#include "support/screen.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DoorFixture;
using testsupport::ScreenText;

constexpr uint8_t kMarker = '.';
constexpr uint8_t kMarkerAttr = 0x07;

// Every cell of the page holds a marker, so that any cell the drawing touches shows.
void FillWithMarkers() {
  for (int row = 1; row <= platform::VideoMemory::kRows; ++row)
    for (int column = 1; column <= platform::VideoMemory::kColumns; ++column)
      platform::Video().WriteCell(row, column, kMarker, kMarkerAttr);
}

// The door's one big text, as the sysop sees it at row 8, column 20 (markers where nothing was
// drawn).
const char *const kErrorPicture[] = {
    "####### ######  ######   #####  ######     ##   ",
    "##      ##   ## ##   ## ##   ## ##   ##    ##   ",
    "##      ##   ## ##   ## ##   ## ##   ##    ##   ",
    "#####   ######  ######  ##   ## ######     ##   ",
    "##      ## ##   ## ##   ##   ## ## ##      ##   ",
    "##      ##  ##  ##  ##  ##   ## ##  ##          ",
    "####### ##   ## ##   ##  #####  ##   ##    ##   ",
    "                                                ",
};

TEST(DrawBigText, ErrorCoversRows8To15AndColumns20To67WithSetPixelsOnly) {
  DoorFixture door;
  FillWithMarkers();
  platform::Video().SetCursor(3, 4);
  DrawBigText("ERROR!", "#", 8, 20, 207);
  for (int row = 1; row <= platform::VideoMemory::kRows; ++row) {
    SCOPED_TRACE(row);
    std::string expected(80, static_cast<char>(kMarker));
    if (row >= 8 && row <= 15) {
      std::string picture = kErrorPicture[row - 8];
      for (char &c : picture)
        if (c == ' ')
          c = static_cast<char>(kMarker);
      expected.replace(19, picture.size(), picture);
    }
    EXPECT_EQ(platform::Video().RowText(row), expected);
    for (int column = 1; column <= 80; ++column)
      if (platform::Video().CellAt(row, column).ch == '#')
        EXPECT_EQ(platform::Video().CellAt(row, column).attr, 207);
      else
        EXPECT_EQ(platform::Video().CellAt(row, column).attr, kMarkerAttr);
  }
  EXPECT_EQ(platform::Video().CursorRow(), 3);
  EXPECT_EQ(platform::Video().CursorColumn(), 4);
}

TEST(DrawBigText, FillIsTheFirstCharacterOrTheFullBlock) {
  struct Case {
    std::string fill;
    uint8_t drawn;
  };
  const Case cases[] = {{"#", '#'}, {"*x", '*'}, {"", 219}, {"\xB1", 0xB1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.drawn);
    DoorFixture door;
    FillWithMarkers();
    DrawBigText("!", c.fill, 1, 1, 0x4F);
    EXPECT_EQ(platform::Video().CellAt(1, 4), (platform::Cell{c.drawn, 0x4F}));
    EXPECT_EQ(platform::Video().CellAt(1, 1), (platform::Cell{kMarker, kMarkerAttr}));
  }
}

TEST(DrawBigText, EmptyTextDrawsNothing) {
  DoorFixture door;
  FillWithMarkers();
  const uint64_t generation = platform::Video().Generation();
  DrawBigText("", "#", 8, 20, 207);
  EXPECT_EQ(platform::Video().Generation(), generation);
}

// Glyphs beside each other have no gap, and a drawing that runs off the page loses the pixels
// beyond its edge instead of wrapping them onto other cells.
TEST(DrawBigText, PixelsOffThePageAreDropped) {
  DoorFixture door;
  FillWithMarkers();
  DrawBigText("!!", "#", 22, 73, 0x0F);
  EXPECT_EQ(ScreenText(22, 73, 8), "...##...");
  EXPECT_EQ(ScreenText(22, 1, 80).substr(0, 72), std::string(72, '.')) << "nothing wrapped";
  EXPECT_EQ(ScreenText(25, 73, 8), "...##...") << "the fourth pixel row, on the last screen row";
  for (int row = 1; row <= 21; ++row)
    EXPECT_EQ(platform::Video().RowText(row), std::string(80, '.')) << row;
}

// The font's own data: characters 0 to 127 each have a glyph; above 127 the font has none and
// a box keeps the text's width.
TEST(BigFont, AsciiHasGlyphsAndHighCharactersABox) {
  const Glyph blank{};
  EXPECT_EQ(BigFontGlyph(' '), blank);
  EXPECT_EQ(BigFontGlyph(0), blank);
  for (int ch = '!'; ch <= '~'; ++ch)
    EXPECT_NE(BigFontGlyph(static_cast<uint8_t>(ch)), blank) << ch;
  const Glyph A = {0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x00};
  EXPECT_EQ(BigFontGlyph('A'), A);
  for (int ch : {128, 200, 255})
    EXPECT_EQ(BigFontGlyph(static_cast<uint8_t>(ch)), BigFontGlyph(128)) << ch;
  EXPECT_NE(BigFontGlyph(128), blank);
}

} // namespace
