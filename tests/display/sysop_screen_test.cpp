// The whole local screen taken for the sysop and given back: the window, the cursor and the local
// colour that later output starts from.
#include "display/local_copy.h"
#include "display/sysop_screen.h"
#include "platform/console_device.h"
#include "platform/video_memory.h"
#include "support/display_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using DoorFixture = testsupport::DisplayFixture;

// The exception is thrown inside the window's scope, so unwinding runs the destructor of
// WholeScreenWindow before the handler is entered. The checks after the catch therefore see what
// the destructor left behind: rows 1 to 23 again.
TEST(WholeScreenWindow, OpensTheStatusRowsAndGivesTheTextWindowBackAlsoOnAnError) {
  DoorFixture door;
  platform::VideoMemory &video = platform::Video();
  UseTextWindow();
  try {
    const WholeScreenWindow window;
    EXPECT_EQ(video.WindowBottom(), 25);
    // The escape sequence moves to row 25, column 1, outside the text window of rows 1 to 23, so
    // this text lands there only while the window is open.
    LocalMirror("\x1b[25;1Hraw");
    throw std::runtime_error("the display failed");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(door.ScreenRow(25), "raw");
  EXPECT_EQ(video.WindowTop(), 1);
  EXPECT_EQ(video.WindowBottom(), 23);
}

TEST(SysopScreen, SwitchedOffIsBlankAndOnAgainGivesTheTextAreaBackWithTheCursorHome) {
  DoorFixture door;
  platform::VideoMemory &video = platform::Video();
  LocalCursorAt(5, 10);
  LocalColour(14, 1);
  LocalWrite("question");
  // Written straight into a status row, so that the blank check below has something to find there
  // too.
  video.WriteCell(24, 1, 'S', 0x70);

  SwitchLocalScreenOff();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(door.ScreenRow(row), "") << "row " << row;
    // The row text says nothing about colours, so the attribute of the last column is checked as
    // well.
    EXPECT_EQ(video.CellAt(row, 80).attr, 0x07) << "row " << row;
  }
  EXPECT_FALSE(video.CursorVisible());
  EXPECT_EQ(video.CursorRow(), 1);
  EXPECT_EQ(video.CursorColumn(), 1);
  EXPECT_EQ(platform::Console().Attribute(), 0x07);

  // Changes the colour while the screen is off. Switching off already left 0x07, so without this
  // line the last check would pass even if switching on never reset the colour.
  LocalColour(12, 0);
  SwitchLocalScreenOn();
  EXPECT_EQ(video.CellAt(24, 1).attr, 0x70);
  EXPECT_EQ(video.CellAt(25, 80).attr, 0x70);
  EXPECT_EQ(video.CellAt(23, 80).attr, 0x07) << "the text rows stay as they were";
  EXPECT_EQ(video.WindowTop(), 1);
  EXPECT_EQ(video.WindowBottom(), 23);
  EXPECT_TRUE(video.CursorVisible());
  EXPECT_EQ(video.CursorRow(), 1);
  EXPECT_EQ(video.CursorColumn(), 1);
  EXPECT_EQ(platform::Console().Attribute(), 0x07);
}

} // namespace
