// The line editor of DoorInput, case by case: scripted caller bytes and local keys in, the text,
// the caller's bytes and the framework's cursor out. A caller without ANSI, so that the bytes
// are the text itself.
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "state/state.h"
#include "support/door_fixture.h"
#include "support/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::InputArgs;

struct LineCase {
  std::string name;
  InputArgs args;
  std::string script;
  std::string inputText;
  std::string remote; // every byte the caller receives
  int16_t row = 2, column = 1;
  int16_t arrowKeyMode = 0, allowHighAscii = 0, chatActive = 0;
};

InputArgs Limit(int16_t maxLength, int16_t stopAtMax = 0) {
  InputArgs args;
  args.maxLength = maxLength;
  args.stopAtMax = stopAtMax;
  return args;
}

InputArgs NoEcho() {
  InputArgs args;
  args.echo = 0;
  return args;
}

std::string Repeat(const std::string &piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

std::string Push(const std::string &escapedBytes) { return "PUSH \"" + escapedBytes + "\""; }

const std::string kX79 = std::string(69, 'x') + " " + std::string(9, 'g'); // blank at column 70
const std::string kAfterWrap = kX79 + std::string(9, ' ') + "\r\n" + std::string(9, 'g');

std::vector<LineCase> Cases() {
  const std::string x80(80, 'x'), x81(81, 'x');
  return {
      {"EnterOnEmptyLine", {}, Push("\\r"), "", "\r\n"},
      {"TypedLine", {}, Push("abc\\r"), "abc", "abc\r\n"},
      // DEL, which most terminals send for Backspace, erases exactly as Ctrl-H does.
      {"DelErasesAsBackspace", {}, Push("abc\\x7f\\bd\\x7f\\x7fe\\r"), "e",
       "abc\b \b\b \bd\b \b\b \be\r\n"},
      {"DelOnEmptyLineDoesNothing", {}, Push("\\x7f\\r"), "", "\r\n"},
      {"CallerLoneEscapeIgnored", {}, Push("a\\e") + " TICK 1 " + Push("b\\r"), "ab", "ab\r\n"},
      {"ControlBytesAndNulRefused", {}, Push("a\\x01\\x00\\tb\\r"), "ab", "ab\r\n"},
      {"BackspaceErasesOnTheCallersScreen", {}, Push("abc\\b\\bd\\r"), "ad",
       "abc\b \b\b \bd\r\n"},
      {"BackspaceOnEmptyLineDoesNothing", {}, Push("\\b\\r"), "", "\r\n"},
      {"FullLineRingsTheBell", Limit(80), Push(x81 + "\\r"), x80, x80 + "\a\r\n"},
      {"BackspaceMakesRoomAgain", Limit(80), Push(x81 + "\\bY\\r"), std::string(79, 'x') + "Y",
       x80 + "\a\b \bY\r\n"},
      {"StopAtMaxEndsAtTheLimit", Limit(1, 1), Push("yz"), "y", "y\r\n"},
      {"StopAtMaxEnterAlone", Limit(1, 1), Push("\\r"), "", "\r\n"},
      {"OtherStopAtMaxNeitherStopsNorRings", Limit(2, 2), Push("abc\\r"), "abc", "abc\r\n"},
      {"NoEcho", NoEcho(), Push("abc\\r"), "abc", "\r\n"},
      {"NoEchoBackspaceShowsNothing", NoEcho(), Push("ab\\bc\\r"), "ac", "\r\n"},
      {"ArrowModeCallerH", {}, Push("xH"), "UP", "x\r\n", 2, 1, 1},
      {"ArrowModeCallerP", {}, Push("P"), "DOWN", "\r\n", 2, 1, 1},
      {"ArrowModeCallerK", {}, Push("K"), "LEFT", "\r\n", 2, 1, 1},
      {"ArrowModeCallerM", {}, Push("M"), "RIGHT", "\r\n", 2, 1, 1},
      {"NoArrowModeHIsALetter", {}, Push("H\\r"), "H", "H\r\n"},
      {"ArrowModeTwoCallerHIsALetter", {}, Push("H\\r"), "H", "H\r\n", 2, 1, 2},
      {"ArrowModeTwoLocalUp", {}, "KEY UP", "UP", "\r\n", 2, 1, 2},
      {"ArrowModeLocalDown", {}, "KEY DOWN", "DOWN", "\r\n", 2, 1, 1},
      {"LocalKeysTypeToo", {}, R"(KEY "a" KEY "b" KEY "\r")", "ab", "ab\r\n"},
      {"LocalEscapeOutsideChatIgnored", {}, R"(KEY "\e" KEY "\r")", "", "\r\n"},
      {"LocalEscapeEndsAChatLine", {}, R"(KEY "a" KEY "\e")", "\x1b", "a", 1, 2, 0, 0, 1},
      {"CallerEscapeDuringChatIgnored", {}, Push("\\e") + " TICK 1 " + Push("a\\r"), "a", "a\r\n",
       2, 1, 0, 0, 1},
      {"HighAsciiRefused", {}, Push("a\\xe9\\r"), "a", "a\r\n"},
      {"HighAsciiAllowed", {}, Push("a\\xe9\\r"), "a\xe9", "a\xe9\r\n", 2, 1, 0, 1},
      {"SamePassLocalKeyWins", {}, Push("a") + R"( KEY "b" TICK 1 KEY "\r")", "b", "b\r\n"},
      {"SamePassCallerByteKeptBesideExtendedKey", {}, Push("a") + R"( KEY F1 TICK 1 KEY "\r")",
       "a", "a\r\n"},
      {"WrapAtABlank", Limit(0), Push(kX79 + "\\r"), kX79, kAfterWrap + "\r\n", 3, 1},
      // The word goes back letter by letter, then the line before it with its blank, and the
      // tenth Backspace takes the blank.
      {"BackspaceAcrossAWrap", Limit(0), Push(kX79 + Repeat("\\b", 10) + "Z\\r"),
       std::string(69, 'x') + "Z", kAfterWrap + Repeat("\b \b", 10) + "Z\r\n"},
      {"ArrowWordAfterWrappedParts", Limit(0), Push(kX79) + " TICK 1 KEY UP",
       std::string(69, 'x') + " UP", kAfterWrap + "\r\n", 3, 1, 1},
      {"NoBlankRunsOnPastColumn80", Limit(0), Push(std::string(85, 'x') + "\\r"),
       std::string(85, 'x'), std::string(85, 'x') + "\r\n"},
  };
}

class LineInputCase : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineInputCase, GivesTextBytesAndCursor) {
  const LineCase &c = GetParam();
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  arrowKeyMode = c.arrowKeyMode;
  allowHighAscii = c.allowHighAscii;
  chatActive = c.chatActive;
  door.TakeSent();
  testsupport::Schedule(door, c.script);
  EXPECT_EQ(testsupport::RunInput(door, c.args), std::nullopt);
  EXPECT_EQ(inputText, c.inputText);
  EXPECT_EQ(door.TakeSent(), c.remote);
  EXPECT_EQ(cursorRow, c.row);
  EXPECT_EQ(cursorColumn, c.column);
}

INSTANTIATE_TEST_SUITE_P(Keys, LineInputCase, ::testing::ValuesIn(Cases()),
                         [](const auto &p) { return p.param.name; });

} // namespace

namespace {

TEST(LineInputFinish, NoNewLineOnceEndsWithoutALineEndAndIsCleared) {
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  noNewLineOnce = 1;
  door.TakeSent();
  testsupport::Schedule(door, Push("ok\\r"));
  EXPECT_EQ(testsupport::RunInput(door, {}), std::nullopt);
  EXPECT_EQ(inputText, "ok");
  EXPECT_EQ(door.TakeSent(), "ok");
  EXPECT_EQ(noNewLineOnce, 0);
}

// Thirty screen lines typed without Enter wrap 29 times, past the 20 parts of the store. With a
// length limit every character is kept (the limit bounds the text); without one (the chat) the
// oldest lines go, so the text stays bounded and ends with what was typed last.
TEST(LineInputWrap, PastTwentyPartsStaysBounded) {
  std::string typed;
  for (int i = 0; i < 30 * 8; ++i)
    typed += "abcdefgh ";
  for (int16_t maxLength : {int16_t{0}, int16_t{5000}}) {
    SCOPED_TRACE(maxLength);
    testsupport::DoorFixture door;
    testsupport::BeginCall(door);
    testsupport::Schedule(door, Push(typed + "\\r"));
    EXPECT_EQ(testsupport::RunInput(door, Limit(maxLength)), std::nullopt);
    if (maxLength > 0) {
      EXPECT_EQ(inputText, typed);
    } else {
      EXPECT_LE(inputText.size(), 21u * 80u);
      EXPECT_GT(inputText.size(), 20u * 70u);
      EXPECT_EQ(typed.substr(typed.size() - inputText.size()), inputText);
    }
  }
}

} // namespace

namespace {

// With the local display off there is no local erase to give the position back, so the column
// follows the text: the next echo lands where the caller's cursor is, after "ad".
TEST(LineInputBackspace, WithTheLocalDisplayOffTheColumnFollowsTheText) {
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  DropInfo.localDisplay = 0;
  noNewLineOnce = 1; // no line end at the finish, so the column is still to be seen
  door.TakeSent();
  testsupport::Schedule(door, Push("abc\\b\\bd\\r"));
  EXPECT_EQ(testsupport::RunInput(door, {}), std::nullopt);
  EXPECT_EQ(inputText, "ad");
  EXPECT_EQ(door.TakeSent(), "abc\b \b\b \bd");
  EXPECT_EQ(cursorColumn, 3);
}

} // namespace
