// DoorPrint with named options does what the positional call it stands for does: the same bytes
// to the caller, the same local screen, the same cursor, the same text left in the variable.
#include "display/display.h"
#include "platform/video_memory.h"
#include "state/state.h"
#include "support/display_call.h"

#include <array>

namespace {

using testsupport::DisplayCallTest;

struct Positional {
  int16_t fore, back, blink, beep, row, column, newLine, centre, caseMode, colourCodes;
};

struct NamedCase {
  const char *name;
  PrintOptions named;
  Positional positional;
};

const NamedCase kCases[] = {
    {"nothing named", {}, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"a centred title", {.fore = 14, .row = 2, .centre = true}, {14, 0, 0, 0, 2, 0, 0, 1, 0, 0}},
    {"placed, blinking, with a bell and a line end",
     {.fore = 12, .back = 1, .blink = true, .beep = true, .row = 5, .column = 9, .newLine = true},
     {12, 1, 1, 1, 5, 9, 1, 0, 0, 0}},
    {"upper case with colour codes",
     {.fore = 15, .textCase = TextCase::Upper, .colourCodes = true},
     {15, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
    {"lower case", {.textCase = TextCase::Lower}, {7, 0, 0, 0, 0, 0, 0, 0, -1, 0}},
};

struct Result {
  std::string sent, text;
  std::array<uint8_t, platform::VideoMemory::kPageBytes> screen;
  int16_t row, column;
};

class PrintOptionsTest : public DisplayCallTest {
protected:
  // Each print starts from a fresh call.
  template <class Print> Result Printed(Print print) {
    TearDown();
    SetUp();
    UseTerminal(testsupport::kAnsiColour);
    cursorRow = 3;
    cursorColumn = 4;
    std::string text = "Mixed ^1Case^0 text";
    print(text);
    return {TakeSent(), text, platform::Video().CopyPage(), cursorRow, cursorColumn};
  }
};

TEST_F(PrintOptionsTest, NamedOptionsForwardToThePositionalCall) {
  for (const NamedCase &c : kCases) {
    SCOPED_TRACE(c.name);
    const Positional &p = c.positional;
    Result positional = Printed([&](std::string &text) {
      DoorPrint(text, p.fore, p.back, p.blink, p.beep, p.row, p.column, p.newLine, p.centre,
                p.caseMode, p.colourCodes);
    });
    Result named = Printed([&](std::string &text) { DoorPrint(text, c.named); });
    EXPECT_EQ(named.sent, positional.sent);
    EXPECT_EQ(named.text, positional.text);
    EXPECT_TRUE(named.screen == positional.screen);
    EXPECT_EQ(named.row, positional.row);
    EXPECT_EQ(named.column, positional.column);
  }
}

// A literal text is converted on a copy, as the positional form does.
TEST_F(PrintOptionsTest, ALiteralTextIsConvertedOnACopy) {
  UseTerminal(testsupport::kAnsiColour);
  const std::string text = "shout";
  DoorPrint(text, {.textCase = TextCase::Upper});
  EXPECT_EQ(text, "shout");
  EXPECT_NE(TakeSent().find("SHOUT"), std::string::npos);
}

} // namespace
