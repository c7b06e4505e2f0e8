// The sysop's chat: both keyboards type into one line, Escape from the sysop ends it, the minutes
// go back to the caller, and the interrupted question resumes on a rebuilt screen.
#include "support/sysop_call.h"

#include "display/display.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "platform/video_memory.h"
#include "state/state.h"

#include <gtest/gtest.h>

namespace {

using testsupport::SysopCall;
namespace scan = platform::scan;
constexpr int64_t kSecond = 1'000'000;

class Chat : public SysopCall {
protected:
  Chat() : SysopCall({1998, 12, 21, 10, 15, 50}) {}
  void SetUp() override {
    StartCall();
    DoorPrint("What is your name?", 14, 0, 0, 0, 5, 1, 1, 0, 0, 0);
    door.TakeSent();
  }
  // The question is answered "ab" around a chat: the sysop breaks in after "ab", the caller says
  // "hi", the sysop "yo", then Escape; Enter ends the prompt after the chat and then the question.
  void ScriptChatDuringQuestion() {
    Type("ab");
    Press(scan::kF10, 1 * kSecond);
    CallerTypes("hi\r", 2 * kSecond);
    Type("yo", 3 * kSecond);
    Press(scan::kF10, 4 * kSecond); // ignored during the chat
    Type("\r", 5 * kSecond);
    Type("\x1B", 15 * kSecond);
    Type("\r", 16 * kSecond); // the prompt after the chat
    Type("\r", 17 * kSecond); // the question itself
  }
};

TEST_F(Chat, CallerAndSysopTypeIntoOneLineUntilTheSysopsEscape) {
  ScriptChatDuringQuestion();
  ASSERT_EQ(Ask(), std::nullopt);
  EXPECT_EQ(inputText, "ab") << "the question resumes with what was typed before";
  EXPECT_EQ(chatActive, 0);

  const std::string sent = door.TakeSent();
  const size_t active = sent.find("Sysop CHAT active at 10:15");
  // Each typed character is echoed on its own in light green: the caller's "hi" on row 3, then
  // Enter, and the sysop's "yo" on the next row of the same chat.
  const size_t hi =
      sent.find("\x1B[3;1f\x1B[1;32;40mh\x1B[0m\x1B[3;2f\x1B[1;32;40mi\x1B[0m\r\n", active);
  const size_t yo =
      sent.find("\x1B[4;1f\x1B[1;32;40my\x1B[0m\x1B[4;2f\x1B[1;32;40mo\x1B[0m\r\n", active);
  const size_t ended = sent.find("Sysop CHAT ended at 10:16");
  ASSERT_NE(active, std::string::npos) << sent;
  ASSERT_NE(hi, std::string::npos) << sent;
  ASSERT_NE(yo, std::string::npos);
  ASSERT_NE(ended, std::string::npos);
  EXPECT_LT(hi, yo);
  EXPECT_LT(yo, ended);
  EXPECT_NE(sent.find("\x1B[5;2f\x1B[1;33;40mhat is your name?\x1B[0m", ended), std::string::npos)
      << "the caller's screen is rebuilt after the chat";
}

TEST_F(Chat, LocalScreenShowsTheQuestionAgainAfterTheChat) {
  Type("ab");
  Press(scan::kF10);
  Type("yo\r\x1B\r\r");
  ASSERT_EQ(Ask(), std::nullopt);
  EXPECT_EQ(door.ScreenRow(5), "What is your name?");
  EXPECT_EQ(door.ScreenRow(6), "ab") << "the echo of the question is back";
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(door.ScreenRow(row).find("Sysop CHAT"), std::string::npos) << "row " << row;
}

// A chat while a "Press ENTER" prompt waits: the prompt's "no line end" stays the prompt's. The
// first chat line ends with a line end like every other, and when the prompt ends nothing
// scrolls the rebuilt screens.
TEST_F(Chat, DuringAPromptThePromptKeepsItsNoLineEnd) {
  Press(scan::kF10);
  Type("yo\r");
  Type("hi\r");
  Type("\x1B");
  Type("\r"); // the prompt after the chat
  Type("\r"); // the interrupted prompt
  ASSERT_EQ(door.Run([] { DoorPressEnter(); }), std::nullopt);
  const std::string sent = door.TakeSent();
  EXPECT_NE(sent.find("\x1B[3;1f\x1B[1;32;40my\x1B[0m\x1B[3;2f\x1B[1;32;40mo\x1B[0m\r\n"
                      "\x1B[4;1f"),
            std::string::npos)
      << sent;
  const size_t redraw = sent.rfind("\x1B[2J");
  const size_t lastRow = sent.find("\x1B[23;1f", redraw);
  ASSERT_NE(lastRow, std::string::npos);
  EXPECT_EQ(sent.find("\r\n", lastRow), std::string::npos) << "no line end after the redraw";
  EXPECT_EQ(door.ScreenRow(5), "What is your name?");
  EXPECT_EQ(noNewLineOnce, 0);
}

TEST_F(Chat, LocalDisplayIsOnForTheChatAndPutBackAfter) {
  Press(scan::kF9);
  Press(scan::kF10);
  Type("typed\r");
  Type("\x1B");
  Type("\r\r");
  ASSERT_EQ(Ask(), std::nullopt);
  EXPECT_EQ(DropInfo.localDisplay, 0);
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(door.ScreenRow(row), "") << "row " << row;
}

TEST(ChatMinutes, WholeClockMinutesWithTheMidnightCorrection) {
  struct Case {
    int16_t start, end, minutes;
  };
  const Case cases[] = {
      {10 * 60 + 15, 10 * 60 + 16, 1}, // 10:15:50 to 10:16:05
      {10 * 60 + 15, 10 * 60 + 15, 0}, // 10:15:00 to 10:15:59
      {23 * 60 + 59, 0, 1},            // 23:59:30 to 00:00:10
      {23 * 60 + 50, 10, 20},
      {0, 23 * 60 + 59, 1439},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ChatMinutes(c.start, c.end), c.minutes) << c.start << " to " << c.end;
}

// Whole clock minutes are given back: the seconds of the start and the end do not count, and a
// chat that runs over midnight gives the caller the minutes it took, not nearly a day less.
struct CreditCase {
  const char *name;
  platform::LocalDateTime start;
  int64_t escapeAfter; // microseconds from the start of the chat
  int16_t timeAdjust;
};

void PrintTo(const CreditCase &c, std::ostream *os) { *os << c.name; }

class ChatCredit : public SysopCall, public testing::WithParamInterface<CreditCase> {
protected:
  ChatCredit() : SysopCall(GetParam().start) {}
};

TEST_P(ChatCredit, WholeMinutesOfTheClockAreGivenBack) {
  StartCall();
  Press(scan::kF10);
  Type("\x1B", GetParam().escapeAfter);
  Type("\r", GetParam().escapeAfter + kSecond); // the prompt after the chat
  Type("\r", GetParam().escapeAfter + 2 * kSecond);
  ASSERT_EQ(Ask(), std::nullopt) << "the call goes on";
  EXPECT_EQ(DropInfo.timeAdjust, GetParam().timeAdjust);
  EXPECT_GT(DropInfo.timeLeft, 250);
}

INSTANTIATE_TEST_SUITE_P(
    Chats, ChatCredit,
    testing::Values(
        CreditCase{"IntoTheNextMinute", {1998, 12, 21, 10, 15, 50}, 15 * kSecond, -1},
        CreditCase{"WithinOneMinute", {1998, 12, 21, 10, 15, 0}, 59 * kSecond, 0},
        CreditCase{"TwoSecondsOverAMinute", {1998, 12, 21, 10, 15, 59}, 2 * kSecond, -1},
        CreditCase{"OverMidnight", {1998, 12, 21, 23, 59, 30}, 40 * kSecond, -1},
        CreditCase{"ThreeMinutesOverMidnight", {1998, 12, 21, 23, 58, 10}, 170 * kSecond, -3}),
    [](const testing::TestParamInfo<CreditCase> &c) { return std::string(c.param.name); });

} // namespace
