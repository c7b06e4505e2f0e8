// The terminal probes against scripted terminals on the memory line, the waits on the fake clock
// counted in PC timer ticks (18 to a second of DelaySeconds).
#include "support/sysop_call.h"

#include "display/display.h"
#include "display/serial.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

#include <gtest/gtest.h>

namespace {

using testsupport::SysopCall;
constexpr int64_t kMillisecond = 1000;
constexpr int64_t kOneSecondWait = 18, kTwoSecondWait = 36; // ticks
const std::string kAnsiProbe = "\x1B[6n";
const std::string kRipQuery = "\x1B[!";

class Detect : public SysopCall {
protected:
  void SetUp() override { OpenLineOnly(); }
  // The ticks the detection waited. A delay ends on a tick change, so its first tick may be
  // partial and the count, not the microseconds, is what is fixed.
  int64_t Detection() {
    const int64_t start = TimerTicks();
    EXPECT_EQ(door.Run([] { DoorDetectTerminal(); }), std::nullopt);
    return TimerTicks() - start;
  }
  // The terminal answers this long after the door starts probing.
  void AnswerAfter(const std::string &reply, int64_t micros) { CallerTypes(reply, micros); }
};

TEST_F(Detect, CursorReportFindsAnsiOnTheFirstAttemptAndTheRestIsPurged) {
  DropInfo.ansiTerminal = 0;
  AnswerAfter("\x1B[12;40R", 100 * kMillisecond);
  EXPECT_EQ(Detection(), kTwoSecondWait);
  EXPECT_EQ(DropInfo.ansiTerminal, -1);
  EXPECT_EQ(door.TakeSent(), kAnsiProbe);
  EXPECT_EQ(door.line.Unread(), 0U);
  EXPECT_EQ(SerialCharWaiting(), 0) << "nothing of the report is left for a line input";
  EXPECT_EQ(ripTerminal, 0);
}

TEST_F(Detect, NoAnswerTriesTwiceAndLeavesTheFlagAsItWas) {
  for (int16_t found : {int16_t{0}, int16_t{-1}}) {
    DropInfo.ansiTerminal = found;
    EXPECT_EQ(Detection(), 2 * kTwoSecondWait);
    EXPECT_EQ(DropInfo.ansiTerminal, found);
    EXPECT_EQ(door.TakeSent(), kAnsiProbe + kAnsiProbe);
  }
}

TEST_F(Detect, ASlowTerminalIsFoundOnTheSecondAttempt) {
  // A stray key before the first probe is purged; the report comes during the second wait.
  CallerTypes("x");
  AnswerAfter("\x1B[1;1R", 2500 * kMillisecond); // the first wait is over by 2 s
  EXPECT_EQ(Detection(), 2 * kTwoSecondWait);
  EXPECT_EQ(DropInfo.ansiTerminal, -1);
  EXPECT_EQ(door.TakeSent(), kAnsiProbe + kAnsiProbe);
}

TEST_F(Detect, BytesWithoutABracketAreNotAnAnswer) {
  AnswerAfter("12;40R", 100 * kMillisecond);
  EXPECT_EQ(Detection(), 2 * kTwoSecondWait);
  EXPECT_EQ(DropInfo.ansiTerminal, 0);
}

TEST_F(Detect, RipReplyInLowerCaseIsRecognised) {
  ripDetect = 1;
  AnswerAfter("ripscrip015400", 200 * kMillisecond);
  AnswerAfter("\x1B[3;1R", 1300 * kMillisecond); // after the RIP wait
  EXPECT_EQ(Detection(), kOneSecondWait + kTwoSecondWait);
  EXPECT_EQ(ripTerminal, 1);
  EXPECT_EQ(ripReply, "ripscrip015400");
  EXPECT_EQ(DropInfo.ansiTerminal, -1);
  EXPECT_EQ(door.TakeSent(), kRipQuery + kAnsiProbe);
}

TEST_F(Detect, RipRepliesThatDoNotNameIt) {
  struct Case {
    const char *reply;
    int16_t rip;
  };
  const Case cases[] = {{"RIPSCRIP", 1}, {"xxRrIp", 1}, {"RI P", 0}, {"PIR", 0}, {"", 0}};
  for (const Case &c : cases) {
    ripDetect = 1;
    ripTerminal = 0;
    AnswerAfter(c.reply, 100 * kMillisecond);
    Detection();
    EXPECT_EQ(ripTerminal, c.rip) << c.reply;
    EXPECT_EQ(ripReply, c.reply);
    door.TakeSent();
  }
}

TEST_F(Detect, WithoutRipDetectNoRipQuery) {
  AnswerAfter("RIPSCRIP", 100 * kMillisecond);
  Detection();
  EXPECT_EQ(ripTerminal, 0);
  EXPECT_EQ(door.TakeSent(), kAnsiProbe + kAnsiProbe);
}

TEST_F(Detect, LocalModeSendsNothingAndTurnsAnsiOn) {
  DropInfo.localMode = 1;
  DropInfo.ansiTerminal = 0;
  ripDetect = 1;
  EXPECT_EQ(Detection(), 0);
  EXPECT_EQ(DropInfo.ansiTerminal, -1);
  EXPECT_EQ(door.TakeSent(), "");
}

TEST_F(Detect, AnsiMusicIsSentInOnePiece) {
  struct Case {
    std::string music, bytes;
  };
  const Case cases[] = {{"", "\x1B[M\x0E"}, {"T120 O3 C D E", "\x1B[MT120 O3 C D E\x0E"}};
  for (const Case &c : cases) {
    std::string music = c.music;
    ASSERT_EQ(door.Run([&] { DoorAnsiMusic(music); }), std::nullopt);
    EXPECT_EQ(door.TakeSent(), c.bytes);
  }
}

} // namespace
