// What the caller receives from DoorPrint, byte for byte, and where the framework's cursor ends.
#include "display/display.h"
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "state/state.h"
#include "support/display_call.h"
#include "support/test_names.h"

#include <array>

namespace {

using testsupport::At;
using testsupport::CallerTerminal;
using testsupport::kAnsiColour;
using testsupport::kAnsiNoColour;
using testsupport::kLocalCall;
using testsupport::kPlainTerminal;
using testsupport::kReset;
using testsupport::Sgr;

// Strings in one file are built in order of definition, so the two colours must stay above
// kPressEnterColour and kCases, which are put together from them. A blinking bright colour takes
// two sequences in a row, the bright one first and then the one with attribute 5.
const std::string kWhite = Sgr("1;37;40");
const std::string kBlinkWhite = Sgr("1;37;40") + Sgr("5;37;40");

// Arguments of DoorPrint after the text, in its parameter order. The defaults are a plain call in
// colour 15 on 0; row 0 or column 0 means stay where the cursor is, and caseMode is 1 for upper
// case, -1 for lower.
struct Args {
  int16_t fore = 15, back = 0, blink = 0, beep = 0, row = 0, column = 0, newLine = 0, centre = 0,
          caseMode = 0, colourCodes = 0;
};

// The expected cursor is the framework's own count, which moves by the characters left once the
// codes are out and stops at column 80: "xyz" placed at column 80 still ends at 80.
struct PrintCase {
  std::string name;
  CallerTerminal terminal;
  std::string text;
  Args args;
  // The complete stream, so an extra or missing sequence fails the case; it is empty for a local
  // call, where even the bell stays off the line.
  std::string sent;
  int16_t row, column; // cursorRow and cursorColumn after the call
};

// Position stays 0, so these cases print from the starting cursor: "a *@cyan@ b" leaves 8 visible
// characters and ends at column 12 + 8 = 20.
Args Codes(int16_t fore = 15, int16_t back = 0, int16_t blink = 0) {
  Args a;
  a.fore = fore;
  a.back = back;
  a.blink = blink;
  a.colourCodes = 1;
  return a;
}

Args Placed(int16_t row, int16_t column) {
  Args a;
  a.row = row;
  a.column = column;
  return a;
}

// Column 0 goes with the centre flag. Ten characters land at column 35, while 81 are too long to
// centre and fall back to the current column 12 on the given row.
Args Centred(int16_t row) {
  Args a = Placed(row, 0);
  a.centre = 1;
  return a;
}

// The caller picks fore on either side of 7: colour 11 needs the bright sequence before the
// blinking one, colour 3 needs the blinking one alone.
Args Blinking(int16_t fore) {
  Args a = Placed(2, 1);
  a.fore = fore;
  a.blink = 1;
  return a;
}

// Takes a copy and sets one member to 1 through a member pointer, so calls can be nested, as in
// centring together with colour codes.
Args Flagged(Args a, int16_t Args::*field) {
  a.*field = 1;
  return a;
}

// The text has 17 characters, two of them markers, so 15 count and the cursor goes from column 10
// to 25 on each terminal.
Args PressEnter() {
  Args a = Codes();
  a.row = 5;
  a.column = 10;
  return a;
}

// A span does not just switch colours: it sends a reset before its own colour, and at its end
// another reset followed by the call's colour again.
const std::string kPressEnterColour = At(5, 10) + kWhite + "Press " + kReset + Sgr("1;36;40") +
                                      "ENTER" + kReset + kWhite + " now" + kReset;

// Every case starts at row 4, column 12.
const PrintCase kCases[] = {
    {"press enter colour", kAnsiColour, "Press @ENTER@ now", PressEnter(), kPressEnterColour, 5,
     25},
    {"press enter plain terminal", kPlainTerminal, "Press @ENTER@ now", PressEnter(),
     "Press ENTER now", 5, 25},
    {"press enter without colour", kAnsiNoColour, "Press @ENTER@ now", PressEnter(),
     At(5, 10) + "Press ENTER now" + kReset, 5, 25},
    {"blink bright colour", kAnsiColour, "Hi", Blinking(11),
     At(2, 1) + Sgr("1;36;40") + Sgr("5;36;40") + "Hi" + kReset, 2, 3},
    {"blink normal colour", kAnsiColour, "Hi", Blinking(3), At(2, 1) + Sgr("5;36;40") + "Hi" + kReset,
     2, 3},
    {"star at is cyan", kAnsiColour, "a *@cyan@ b", Codes(),
     At(4, 12) + kWhite + "a " + kReset + Sgr("0;36;40") + "cyan" + kReset + kWhite + " b" + kReset,
     4, 20},
    {"star on white and blue", kAnsiColour, "*}w} *~b~", Codes(),
     At(4, 12) + kWhite + kReset + Sgr("0;37;40") + "w" + kReset + kWhite + " " + kReset +
         Sgr("0;34;40") + "b" + kReset + kWhite + kReset,
     4, 15},
    {"percent at blinks light cyan", kAnsiColour, "%@x@", Codes(),
     At(4, 12) + kWhite + kReset + Sgr("1;36;40") + Sgr("5;36;40") + "x" + kReset + kWhite + kReset,
     4, 13},
    {"percent star at blinks cyan", kAnsiColour, "%*@x@", Codes(),
     At(4, 12) + kWhite + kReset + Sgr("5;36;40") + "x" + kReset + kWhite + kReset, 4, 13},
    {"star percent at blinks cyan", kAnsiColour, "*%@x@", Codes(),
     At(4, 12) + kWhite + kReset + Sgr("5;36;40") + "x" + kReset + kWhite + kReset, 4, 13},
    {"marker without partner", kAnsiColour, "a@b", Codes(), At(4, 12) + kWhite + "a@b" + kReset, 4,
     15},
    {"marker without partner plain", kPlainTerminal, "a@b", Codes(), "a@b", 4, 15},
    {"codes not read", kAnsiColour, "a@b@c", Args{}, At(4, 12) + kWhite + "a@b@c" + kReset, 4, 17},
    {"nested span returns to the call colours", kAnsiColour, "@a{b{c@", Codes(),
     At(4, 12) + kWhite + kReset + Sgr("1;36;40") + "a" + kReset + Sgr("1;33;40") + "b" + kReset +
         kWhite + "c" + kReset + kWhite + kReset,
     4, 15},
    {"span in a blinking call", kAnsiColour, "@x@y", Codes(15, 0, 1),
     At(4, 12) + kBlinkWhite + kReset + Sgr("1;36;40") + "x" + kReset + kBlinkWhite + "y" + kReset, 4,
     14},
    {"span on the call background", kAnsiColour, "{y{", Codes(15, 1),
     At(4, 12) + Sgr("1;37;44") + kReset + Sgr("1;33;44") + "y" + kReset + Sgr("1;37;44") + kReset, 4,
     13},
    {"different markers interleaved", kAnsiColour, "@a^b@c^", Codes(),
     At(4, 12) + kWhite + kReset + Sgr("1;36;40") + "a" + kReset + Sgr("1;31;40") + "b" + kReset +
         kWhite + "c" + kReset + kWhite + kReset,
     4, 15},
    {"row 24 writes on 23", kAnsiColour, "x", Placed(24, 3), At(23, 3) + kWhite + "x" + kReset, 23, 4},
    {"row 25 writes on 23", kAnsiColour, "x", Placed(25, 1), At(23, 1) + kWhite + "x" + kReset, 23, 2},
    {"column 95 writes at 80", kAnsiColour, "xyz", Placed(1, 95), At(1, 80) + kWhite + "xyz" + kReset,
     1, 80},
    {"row and column 0 keep the cursor", kAnsiColour, "x", Args{}, At(4, 12) + kWhite + "x" + kReset,
     4, 13},
    {"centre 10 characters", kAnsiColour, std::string(10, 'c'), Centred(3),
     At(3, 35) + kWhite + std::string(10, 'c') + kReset, 3, 45},
    {"centre 79 characters", kAnsiColour, std::string(79, 'c'), Centred(3),
     At(3, 1) + kWhite + std::string(79, 'c') + kReset, 3, 80},
    {"centre 80 characters", kAnsiColour, std::string(80, 'c'), Centred(3),
     At(3, 1) + kWhite + std::string(80, 'c') + kReset, 3, 80},
    {"centre 81 characters is not centred", kAnsiColour, std::string(81, 'c'), Centred(3),
     At(3, 12) + kWhite + std::string(81, 'c') + kReset, 3, 80},
    {"centre counts the text without its codes", kAnsiColour, "@0123456789@", Flagged(Centred(3),
     &Args::colourCodes),
     At(3, 35) + kWhite + kReset + Sgr("1;36;40") + "0123456789" + kReset + kWhite + kReset, 3, 45},
    {"bell to the caller", kAnsiColour, "x", Flagged(Args{}, &Args::beep),
     At(4, 12) + kWhite + "x" + kReset + "\a", 4, 13},
    {"bell to a plain terminal", kPlainTerminal, "x", Flagged(Args{}, &Args::beep), "x\a", 4, 13},
    {"nothing to the line in a local call", kLocalCall, "x", Flagged(Args{}, &Args::beep), "", 4, 13},
    {"empty text only positions", kAnsiColour, "", [] {
       // Colour 0 instead of the default 15 shows that position, colour and reset are sent even
       // when there is no text between them.
       Args a = Placed(9, 9);
       a.fore = 0;
       return a;
     }(),
     At(9, 9) + Sgr("0;30;40") + kReset, 9, 9},
    {"line end after the text", kAnsiColour, "x", Flagged(Args{}, &Args::newLine),
     At(4, 12) + kWhite + "x" + kReset + "\r\n", 5, 1},
    {"upper case", kAnsiColour, "Mixed Case 1\x84", Flagged(Args{}, &Args::caseMode),
     At(4, 12) + kWhite + "MIXED CASE 1\x84" + kReset, 4, 25},
    {"lower case", kAnsiColour, "Mixed Case", [] {
       // Any value left at 0 would keep the case, so -1 is set by hand here; Flagged can only set
       // 1.
       Args a;
       a.caseMode = -1;
       return a;
     }(),
     At(4, 12) + kWhite + "mixed case" + kReset, 4, 22},
    {"other colours fall back to white on black", kAnsiColour, "x", [] {
       // Both values are out of range, and each falls back separately: 99 to bright white, 9 to
       // black.
       Args a;
       a.fore = 99;
       a.back = 9;
       return a;
     }(),
     At(4, 12) + kWhite + "x" + kReset, 4, 13},
};

// The display fixture supplies the terminal and the captured line, and the second base adds
// GetParam for the table.
class DoorPrintBytes : public testsupport::DisplayCallTest,
                       public ::testing::WithParamInterface<PrintCase> {};

TEST_P(DoorPrintBytes, ReachTheCallerExactly) {
  const PrintCase &c = GetParam();
  UseTerminal(c.terminal);
  cursorRow = 4;
  cursorColumn = 12;
  const Args &a = c.args;
  // DoorPrint changes its text argument when converting case, so it gets a copy and the constant
  // table stays intact.
  std::string text = c.text;
  DoorPrint(text, a.fore, a.back, a.blink, a.beep, a.row, a.column, a.newLine, a.centre,
            a.caseMode, a.colourCodes);
  EXPECT_EQ(TakeSent(), c.sent);
  EXPECT_EQ(cursorRow, c.row);
  EXPECT_EQ(cursorColumn, c.column);
  EXPECT_EQ(suppressCodesOnce, 0);
}

// GoogleTest allows no spaces in test names and needs them to be distinct, so each case name goes
// through TestName and must still be unique afterwards.
INSTANTIATE_TEST_SUITE_P(Cases, DoorPrintBytes, ::testing::ValuesIn(kCases),
                         [](const auto &param) { return testsupport::TestName(param.param.name); });

using DoorPrintCall = testsupport::DisplayCallTest;

// One variable runs through all three calls, each starting from the last result: 1 raises, -1
// lowers, and 2 leaves "abc" as it is.
TEST_F(DoorPrintCall, ConvertsTheCallersVariableInPlace) {
  std::string text = "Abc";
  DoorPrint(text, 15, 0, 0, 0, 0, 0, 0, 0, 1, 0);
  EXPECT_EQ(text, "ABC");
  DoorPrint(text, 15, 0, 0, 0, 0, 0, 0, 0, -1, 0);
  EXPECT_EQ(text, "abc");
  DoorPrint(text, 15, 0, 0, 0, 0, 0, 0, 0, 2, 0);
  EXPECT_EQ(text, "abc");
}

TEST_F(DoorPrintCall, SuppressedCodesAreShownOnceAndPrefixesStillLeaveThePlainCopy) {
  suppressCodesOnce = 1;
  DoorPrint("*@x@", 15, 0, 0, 0, 1, 1, 0, 0, 0, 1);
  EXPECT_EQ(TakeSent(), At(1, 1) + kWhite + "*@x@" + kReset);
  // StripCodePrefixes takes the prefix together with its marker: the plain copy is "x@".
  EXPECT_EQ(cursorColumn, 3);
  // The call itself clears the flag, so the same text printed next is read for codes again.
  EXPECT_EQ(suppressCodesOnce, 0);
  DoorPrint("*@x@", 15, 0, 0, 0, 1, 1, 0, 0, 0, 1);
  EXPECT_EQ(TakeSent(), At(1, 1) + kWhite + kReset + Sgr("0;36;40") + "x" + kReset + kWhite + kReset);

  // The flag has to be set anew here. A plain terminal is sent the stripped copy, so it loses the
  // prefix and first marker that the colour terminal showed.
  UseTerminal(kPlainTerminal);
  suppressCodesOnce = 1;
  DoorPrint("*@x@", 15, 0, 0, 0, 1, 1, 0, 0, 0, 1);
  EXPECT_EQ(TakeSent(), "x@");
}

} // namespace
