// Real BBS screens through the console device. Each file is fed as its text lines, every line
// followed by CR LF, as a BBS sends a screen; a Ctrl-Z ends the file.
#include "platform/console_device.h"
#include "platform/video_memory.h"
#include "support/screen.h"
#include "support/temp_dir.h"
#include "support/test_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Expect {
  int row, column;
  std::string text;
  uint8_t attr;
};

struct Screen {
  const char *file;
  std::vector<Expect> cells;
};

void PrintTo(const Screen &s, std::ostream *os) { *os << s.file; }

const std::vector<Screen> kScreens = {
    {"EDandD-INN.ANS",
     {
         // Bright stays on through "31;40": light red.
         {2, 37, "Available Rooms:", 0x0C},
         {3, 37, std::string(16, '\xc4'), 0x04},
         {4, 37, "(", 0x03},
         {4, 38, "1", 0x0B},
         {4, 39, ")", 0x03},
         {4, 40, "Stables", 0x0A},
         {6, 2, "\xb1", 0x04},
         {6, 3, "\xdb", 0x76},
     }},
    {"EDandD-MAINMENU.ANS",
     {
         {1, 1, std::string(80, ' '), 0x07},
         {2, 11, "\xda", 0x07},
         {2, 12, "\xc4", 0x07},
         {2, 13, std::string(9, '\xc4'), 0x0F},
         {3, 13, "Main Menu ", 0x0C},
         {5, 8, "(", 0x04},
         {5, 9, "E", 0x0D},
         {5, 10, ") Enter Realm", 0x04},
         {12, 2, "\xd3", 0x08},
     }},
    {"enigma-WELCOME1.ANS",
     {
         // "1;31" earlier in the row keeps "37" bright.
         {15, 32, "eni", 0x0F},
         {15, 35, "g", 0x4F},
         {15, 36, "ma\xab", 0x0F},
         {15, 42, "bbs soft", 0x07},
         {16, 1, "dangermouse ", 0x08},
     }},
    {"sbbs-dgnlance-menu.ans",
     {
         {1, 1, " ", 0x09},
         {2, 12, "+", 0x01},
         {2, 13, "-", 0x09},
         {2, 31, ">", 0x09},
         {2, 32, "DRAGONLANCE 3.0", 0x07},
         {3, 12, "|", 0x01},
         {3, 13, " 1  -- Level 1 Creatures", 0x07},
         {16, 13, " L  -- Level Update", 0x07},
     }},
    {"wwiv-welcome.ans",
     {
         // Lines that fill column 80 wrap at once, so their CR LF adds a row and the last
         // line, which has no line end, lands on the window's bottom row.
         {21, 59, "[", 0x08},
         {21, 60, "5.20", 0x0F},
         {21, 64, "]", 0x08},
         {23, 12, "A", 0x0F},
         {23, 18, "N  e  w    W  W  I  V", 0x0F},
     }},
};

std::string AsBbsSendsIt(const std::string &raw) {
  std::string text = raw.substr(0, raw.find('\x1a'));
  std::string out, line;
  for (char byte : text) {
    if (byte != '\n') {
      line += byte;
      continue;
    }
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    out += line + "\r\n";
    line.clear();
  }
  return out + line;
}

class RealScreens : public ::testing::TestWithParam<Screen> {
protected:
  void SetUp() override {
    testsupport::ResetScreen();
    testsupport::FillStatusRows();
  }
  static std::string Load(const char *name) {
    return testsupport::ReadFileBytes(std::string(HATCHWAY_FIXTURES) + "/real/ansi/" + name);
  }
};

TEST_P(RealScreens, RenderAsTheDosConsoleShowsThem) {
  const Screen &screen = GetParam();
  std::string bytes = Load(screen.file);
  ASSERT_FALSE(bytes.empty());
  platform::Console().Write(AsBbsSendsIt(bytes));
  for (const Expect &e : screen.cells) {
    EXPECT_EQ(testsupport::ScreenText(e.row, e.column, int(e.text.size())), e.text)
        << "row " << e.row << " column " << e.column;
    EXPECT_TRUE(testsupport::SpanHasAttribute(e.row, e.column, int(e.text.size()), e.attr))
        << "row " << e.row << " column " << e.column << " has "
        << int(platform::Video().CellAt(e.row, e.column).attr);
  }
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
}

TEST_F(RealScreens, ACursorMoveOfMoreThanTheRowEndsInColumnOne) {
  platform::Console().Write(AsBbsSendsIt(Load("wwiv-welcome.ans")));
  EXPECT_EQ(platform::Video().CursorRow(), 23);
  EXPECT_EQ(platform::Video().CursorColumn(), 1);
}

// Raw bytes as they are in the file (LF alone keeps the column) must stay inside the window too.
TEST_P(RealScreens, RawBytesStayInsideTheWindow) {
  platform::Console().Write(Load(GetParam().file));
  EXPECT_TRUE(testsupport::StatusRowsUntouched());
  EXPECT_LE(platform::Video().CursorRow(), 23);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RealScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen> &param) {
                           return testsupport::TestName(param.param.file);
                         });

} // namespace
