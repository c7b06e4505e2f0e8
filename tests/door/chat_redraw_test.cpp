// A saved local screen rebuilt on both screens in runs of equal colours, to the byte.
#include "support/sysop_call.h"

#include "display/display.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "platform/video_memory.h"

#include <gtest/gtest.h>

namespace {

using testsupport::SysopCall;

int16_t CellOf(uint8_t attribute, uint8_t character) {
  return static_cast<int16_t>(static_cast<uint16_t>(attribute << 8 | character));
}

// What an ANSI caller receives for one write: the position, the colours (blink as the output
// routine marks it), the text, the reset.
std::string Write(int row, int column, const std::string &colours, const std::string &text) {
  return "\x1B[" + std::to_string(row) + ";" + std::to_string(column) + "f" + colours + text +
         "\x1B[0m";
}

class Redraw : public SysopCall {
protected:
  void SetUp() override { StartCall(); }
};

// Row 1: a blinking yellow "A" first, "bc" in grey, a blinking cyan-on-blue cell holding
// character 0, then grey blanks; rows 2 to 23 grey blanks; the status rows hold something else.
TEST_F(Redraw, RunsOfEqualColoursToTheByte) {
  SavedScreen cells;
  cells.fill(CellOf(0x07, ' '));
  cells[0] = CellOf(0x8E, 'A');
  cells[1] = CellOf(0x07, 'b');
  cells[2] = CellOf(0x07, 'c');
  cells[3] = CellOf(0x93, 0);
  for (size_t k = 23 * 80; k < 2000; ++k)
    cells[k] = CellOf(0x70, 'S');
  ASSERT_LT(cells[0], 0) << "a blinking cell reads as a negative number";

  ASSERT_EQ(door.Run([&] { RedrawSavedScreen(cells); }), std::nullopt);

  const std::string grey = "\x1B[0;37;40m";
  const std::string blinkingYellow = "\x1B[1;33;40m\x1B[5;33;40m";
  const std::string blinkingCyanOnBlue = "\x1B[5;36;44m";
  // The first cell's colours are taken with the blink still in the foreground (30), which the
  // output routine shows as bright white: the redraw opens with an empty write in that colour.
  const std::string brightWhite = "\x1B[1;37;40m";
  std::string expected = brightWhite + "\x1B[2J\x1B[H";
  expected += Write(1, 1, brightWhite, "");
  expected += Write(1, 1, blinkingYellow, "A");
  expected += Write(1, 2, blinkingYellow, "");
  expected += Write(1, 2, grey, "b");
  expected += Write(1, 3, grey, "c");
  expected += Write(1, 4, blinkingCyanOnBlue, std::string(1, '\0'));
  expected += Write(1, 5, blinkingCyanOnBlue, "");
  expected += Write(1, 5, grey, " ");
  expected += Write(1, 6, grey, std::string(75, ' ')) + "\r\n";
  for (int row = 2; row <= 22; ++row)
    expected += Write(row, 1, grey, std::string(80, ' ')) + "\r\n";
  expected += Write(23, 1, grey, std::string(80, ' '));
  EXPECT_EQ(door.TakeSent(), expected);
}

// The sysop's text area takes the image back cell for cell, for a caller with ANSI and without
// (whose copy carries no colours), even where rows 22 and 23 are filled to column 80.
TEST_F(Redraw, TheLocalScreenGetsTheSameCellsBack) {
  SavedScreen cells;
  cells.fill(CellOf(0x07, ' '));
  const std::string text = "Sysop \x01 screen";
  for (size_t i = 0; i < text.size(); ++i)
    cells[80 * 4 + 10 + i] = CellOf(i % 3 == 0 ? 0x9E : 0x1F, static_cast<uint8_t>(text[i]));
  cells[80 * 21 + 79] = CellOf(0x4E, 'z');
  cells[80 * 22 + 79] = CellOf(0xCF, 0xDB);

  for (int16_t ansi : {int16_t{-1}, int16_t{0}}) {
    SCOPED_TRACE(testing::Message() << "ansiTerminal " << ansi);
    DropInfo.ansiTerminal = ansi;
    ASSERT_EQ(door.Run([&] { RedrawSavedScreen(cells); }), std::nullopt);
    for (int row = 1; row <= 23; ++row)
      for (int column = 1; column <= 80; ++column) {
        const auto cell =
            static_cast<uint16_t>(cells[static_cast<size_t>((row - 1) * 80 + column - 1)]);
        const platform::Cell shown = platform::Video().CellAt(row, column);
        ASSERT_EQ(shown.ch, cell & 0xFF) << row << "," << column;
        ASSERT_EQ(shown.attr, cell >> 8) << row << "," << column;
      }
    EXPECT_NE(door.ScreenRow(24), "") << "the status rows are not part of the redraw";
  }
}

TEST_F(Redraw, ASavedScreenComesBackAsItWasSaved) {
  DoorPrint("Question @one@?", 14, 1, 0, 0, 3, 1, 0, 0, 0, 1);
  DoorPrint("blinking", 12, 0, 1, 0, 7, 30, 0, 0, 0, 0);
  SavedScreen cells;
  SaveLocalScreen(cells.data(), 0, 1);
  const auto page = platform::Video().CopyPage();
  DoorCls(0);
  ASSERT_EQ(door.Run([&] { RedrawSavedScreen(cells); }), std::nullopt);
  const auto again = platform::Video().CopyPage();
  EXPECT_TRUE(std::equal(page.begin(), page.begin() + 23 * 160, again.begin()));
}

} // namespace
