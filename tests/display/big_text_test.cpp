// Big letters from the 8 x 8 font on the local screen: set pixels only, 8 columns a character.
#include "display/big_font.h"
#include "display/display.h"
#include "platform/video_memory.h"
#include "support/display_fixture.h"
#include "support/screen.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using DoorFixture = testsupport::DisplayFixture;
using testsupport::ScreenText;

constexpr uint8_t kMarker = '.';
constexpr uint8_t kMarkerAttr = 0x07;

// Every cell of the page holds a marker, so that any cell the drawing touches shows.
void FillWithMarkers() {
  for (int row = 1; row <= platform::VideoMemory::kRows; ++row)
    for (int column = 1; column <= platform::VideoMemory::kColumns; ++column)
      platform::Video().WriteCell(row, column, kMarker, kMarkerAttr);
}

// Glyphs of the PC's ROM font as its table holds them: one byte per pixel row, top first, bit 7
// the left pixel.
struct RomGlyph {
  char ch;
  Glyph rows;
};
constexpr RomGlyph kRomGlyphs[] = {
    {'E', {0xFE, 0x62, 0x68, 0x78, 0x68, 0x62, 0xFE, 0x00}},
    {'R', {0xFC, 0x66, 0x66, 0x7C, 0x6C, 0x66, 0xE6, 0x00}},
    {'O', {0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x7C, 0x00}},
    {'!', {0x18, 0x3C, 0x3C, 0x18, 0x18, 0x00, 0x18, 0x00}},
    {'A', {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}},
    {'g', {0x00, 0x00, 0x76, 0xCC, 0xCC, 0x7C, 0x0C, 0xF8}}, // the descender uses the last row
    {'\x03', {0x6C, 0xFE, 0xFE, 0xFE, 0x7C, 0x38, 0x10, 0x00}}, // the heart
};

const Glyph &RomRows(char ch) {
  for (const RomGlyph &glyph : kRomGlyphs)
    if (glyph.ch == ch)
      return glyph.rows;
  throw std::invalid_argument("no ROM rows in this test for that character");
}

// What the screen must hold after `text` is drawn at (row, column) on a page of markers.
struct ExpectedCell {
  uint8_t ch, attr;
};
ExpectedCell Expected(const std::string &text, int row, int column, int atRow, int atColumn) {
  const int pixelRow = atRow - row, offset = atColumn - column;
  const int index = offset / 8, pixel = offset % 8;
  if (pixelRow < 0 || pixelRow > 7 || offset < 0 || index >= static_cast<int>(text.size()))
    return {kMarker, kMarkerAttr};
  const bool set = (RomRows(text[static_cast<size_t>(index)])[pixelRow] & (0x80 >> pixel)) != 0;
  return set ? ExpectedCell{'#', 207} : ExpectedCell{kMarker, kMarkerAttr};
}

// The whole page, cell by cell, against the ROM's rows of each letter.
void ExpectDrawn(const std::string &text, int row, int column) {
  for (int r = 1; r <= platform::VideoMemory::kRows; ++r)
    for (int c = 1; c <= platform::VideoMemory::kColumns; ++c) {
      const ExpectedCell want = Expected(text, row, column, r, c);
      const platform::Cell cell = platform::Video().CellAt(r, c);
      ASSERT_EQ(cell.ch, want.ch) << text << " at row " << r << ", column " << c;
      ASSERT_EQ(cell.attr, want.attr) << text << " at row " << r << ", column " << c;
    }
}

TEST(DrawBigText, ErrorCoversRows8To15AndColumns20To67WithTheRomPixelsOnly) {
  DoorFixture door;
  FillWithMarkers();
  platform::Video().SetCursor(3, 4);
  DrawBigText("ERROR!", "#", 8, 20, 207);
  ExpectDrawn("ERROR!", 8, 20);
  EXPECT_EQ(platform::Video().CursorRow(), 3);
  EXPECT_EQ(platform::Video().CursorColumn(), 4);
}

TEST(DrawBigText, EachGlyphIsTheRomsRows) {
  for (const RomGlyph &glyph : kRomGlyphs) {
    DoorFixture door;
    FillWithMarkers();
    DrawBigText(std::string(1, glyph.ch), "#", 3, 41, 207);
    ExpectDrawn(std::string(1, glyph.ch), 3, 41);
  }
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
  for (int ch : {128, 200, 255})
    EXPECT_EQ(BigFontGlyph(static_cast<uint8_t>(ch)), BigFontGlyph(128)) << ch;
  EXPECT_NE(BigFontGlyph(128), blank);
}

} // namespace
