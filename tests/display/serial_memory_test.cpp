// The kit's operations and its carrier-loss event, on the memory line.
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "platform/clock.h"
#include "platform/line_memory.h"
#include "platform/process.h"
#include "platform/wait.h"
#include "state/state.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

// Runs the serial kit against a line held in memory and a clock that moves only when told to or
// when the kit waits, so a wait of minutes ends at once and its length can be compared to the
// microsecond. A test feeds bytes as the caller, at once or for a later time, then calls the kit
// and looks at what was sent, at the line's event record or at the handler count. The kit only
// records a lost carrier; TakeLineEvents is what runs the bound handler. Kit, clock and signal
// state are shared by the whole process, so the fixture resets them around each test.
int handlerRuns = 0;
void CountRun() { ++handlerRuns; }

class SerialMemory : public ::testing::Test {
protected:
  // The kit is reset before it is given the memory line, the same order the deferred-work test
  // repeats between its cases.
  void SetUp() override {
    ResetAllState();
    platform::ResetProcessState();
    platform::ClearTerminationSignal();
    platform::SetClock(&clock);
    SerialReset();
    SerialUseMemoryLine(&memory);
    handlerRuns = 0;
  }
  // The kit and the platform hold pointers to the fixture's clock and line, so both must be let go
  // here, before the members are destroyed.
  void TearDown() override {
    SerialReset();
    SerialUseMemoryLine(nullptr);
    platform::SetClock(nullptr);
    platform::ClearTerminationSignal();
  }
  // The open's answer in `word` is dropped; a test that needs it calls SerialOpen itself.
  void Open(int16_t fossil = 0) {
    int32_t word = 0;
    SerialOpen(1, word, 0, 0, 0, 3, fossil);
  }
  void OpenArmed() {
    Open();
    SerialBindCarrierLoss(CountRun);
    SerialEnableCarrierEvent(true);
  }
  // A read gives 0 both for a NUL byte and for an empty line, so only SerialCharWaiting can end
  // the loop without cutting the input short at a NUL.
  std::string ReadAll() {
    std::string got;
    while (SerialCharWaiting())
      got += char(SerialReadChar());
    return got;
  }
  int64_t Now() { return clock.MonotonicMicros(); }

  platform::FakeClock clock;
  platform::MemoryLine memory;
};

TEST_F(SerialMemory, DeliversEveryByteButTheCallersFlowControl) {
  struct Case {
    const char *name;
    std::string fed;
    std::string delivered;
  };
  // The explicit length 4 keeps the leading NUL, which would otherwise end the string at once. The
  // literals are split after \x13 and \x11 because a following b or c would be taken as one more
  // hex digit.
  const Case cases[] = {
      {"plain", "abc\r", "abc\r"},
      {"NUL and high bytes", std::string("\0\x80\xff\xb0", 4), std::string("\0\x80\xff\xb0", 4)},
      {"XOFF and XON taken", "a\x13" "b\x11" "c", "abc"},
      {"Ctrl-R and Ctrl-T kept", "\x12\x14", "\x12\x14"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    memory.Feed(c.fed);
    EXPECT_EQ(ReadAll(), c.delivered);
    SerialClose();
  }
}

TEST_F(SerialMemory, ReadGivesZeroAtOnceWhenNothingWaits) {
  Open();
  // Due five seconds from now, so until the clock is advanced it must be neither announced nor
  // read, and asking for it must not make time pass.
  memory.Feed("x", Now() + 5'000'000);
  const int64_t before = Now();
  EXPECT_EQ(SerialCharWaiting(), 0);
  EXPECT_EQ(SerialReadChar(), 0);
  EXPECT_EQ(Now(), before);
  clock.AdvanceSeconds(5);
  EXPECT_EQ(SerialReadChar(), 'x');
}

TEST_F(SerialMemory, MoreThanTheBufferHoldsArrivesWholeAndInOrder) {
  Open();
  std::string fed;
  for (int i = 0; i < 10000; ++i)
    fed += char('A' + i % 26);
  memory.Feed(fed);
  std::string got;
  // Counts reads instead of asking what waits, so a read that failed to refill an empty buffer
  // would put a NUL into the result. The extra read afterwards shows that nothing was delivered
  // twice.
  for (size_t i = 0; i < fed.size(); ++i)
    got += char(SerialReadChar());
  EXPECT_EQ(got, fed);
  EXPECT_EQ(SerialReadChar(), 0);
}

TEST_F(SerialMemory, PurgeDiscardsWhatHasArrivedButNotWhatComesLater) {
  Open();
  memory.Feed("typed ahead");
  memory.Feed("z", Now() + 1'000'000);
  // Eleven bytes have arrived and the answer is still 1: it is a yes or no, not a count.
  ASSERT_EQ(SerialCharWaiting(), 1);
  SerialPurgeInput();
  EXPECT_EQ(SerialCharWaiting(), 0);
  clock.AdvanceSeconds(1);
  EXPECT_EQ(ReadAll(), "z");
}

TEST_F(SerialMemory, SendWaitsForTheCallersXon) {
  Open();
  memory.Feed("\x13");
  // The fake clock jumps to the moment the XON is due, so the send takes exactly 12 seconds, too
  // short to count as a stall.
  memory.Feed("\x11", Now() + 12'000'000);
  const int64_t before = Now();
  SerialSend("after XON");
  EXPECT_EQ(memory.Sent(), "after XON");
  EXPECT_EQ(Now() - before, 12'000'000);
  EXPECT_EQ(SerialCarrierLost(), 0);
}

TEST_F(SerialMemory, AnOpenForgetsAnXoffOfTheLastOpen) {
  Open();
  memory.Feed("\x13");
  // This look takes the XOFF off the line and so pauses the first open. Left unread, it would be
  // met by the second open and pause that one instead.
  EXPECT_EQ(SerialCharWaiting(), 0);
  SerialClose();
  Open();
  const int64_t before = Now();
  SerialSend("at once");
  EXPECT_EQ(memory.Sent(), "at once");
  EXPECT_EQ(Now(), before);
}

TEST_F(SerialMemory, AStallLongerThanTheInactivityLimitIsALostCarrier) {
  struct Case {
    int16_t keyboardTimeout;
    int64_t limitSeconds;
  };
  // A keyboard timeout below 60 seconds is not used as the limit and 300 applies: 59 gives 300,
  // while 60 gives 60 and 600 gives 600.
  const Case cases[] = {{0, 300}, {59, 300}, {60, 60}, {600, 600}};
  for (const Case &c : cases) {
    for (bool byXoff : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.keyboardTimeout << (byXoff ? " XOFF" : " blocked"));
      keyboardTimeout = c.keyboardTimeout;
      // Set on each pass, so the block left by the last pass is lifted before the XOFF case runs.
      memory.SetOutputBlocked(!byXoff);
      OpenArmed();
      if (byXoff)
        memory.Feed("\x13");
      const int64_t before = Now();
      SerialSend("never");
      EXPECT_EQ(Now() - before, c.limitSeconds * 1'000'000);
      // TakeSent must also empty the record, because the "x" sent at the end of an XOFF pass would
      // otherwise spoil this check in the next one.
      EXPECT_EQ(memory.TakeSent(), "");
      EXPECT_EQ(SerialCarrierLost(), 1);
      EXPECT_TRUE(SerialCarrierEventPending());
      // Disabling drops the recorded loss, so it is not carried into the next pass.
      SerialEnableCarrierEvent(false);
      SerialClose();
      if (!byXoff)
        continue;
      memory.Feed("\x11"); // the next open starts unpaused only once the XON is read
      Open();
      SerialSend("x");
      EXPECT_EQ(memory.TakeSent(), "x");
      SerialClose();
    }
  }
}

// Follows one loss through its stages: dropping the carrier records nothing, the next look at the
// line records it, and the next TakeLineEvents runs the handler and turns the event off. Later
// looks and sends must not start it again.
TEST_F(SerialMemory, ALostCarrierIsTakenOnceAtTheNextEventPoint) {
  OpenArmed();
  memory.Feed("k");
  memory.SetCarrier(false);
  TakeLineEvents();
  EXPECT_EQ(handlerRuns, 0) << "nothing is recorded before the kit looks";
  EXPECT_EQ(SerialCharWaiting(), 1) << "what arrived before the drop is still there";
  EXPECT_EQ(handlerRuns, 0) << "the kit never calls the handler itself";
  TakeLineEvents();
  EXPECT_EQ(handlerRuns, 1);
  EXPECT_FALSE(SerialCarrierEventEnabled());
  SerialCharWaiting();
  SerialSend("more");
  TakeLineEvents();
  EXPECT_EQ(handlerRuns, 1);
}

TEST_F(SerialMemory, ASendAfterTheLossReturnsAtOnceAndSendsNothing) {
  OpenArmed();
  memory.SetCarrier(false);
  const int64_t before = Now();
  // No look comes between the drop and this call, so the send itself has to find the loss. It
  // leaves the event pending and does not run the handler.
  SerialSend("Thanks for calling");
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(memory.Sent(), "");
  EXPECT_EQ(SerialCarrierLost(), 1);
  EXPECT_TRUE(SerialCarrierEventPending());
}

TEST_F(SerialMemory, TheEventIsRecordedOnlyWhileEnabledAndOncePerOpen) {
  Open();
  SerialBindCarrierLoss(CountRun);
  memory.SetCarrier(false);
  SerialCharWaiting();
  EXPECT_FALSE(SerialCarrierEventPending()) << "disabled: the loss is not recorded";
  SerialEnableCarrierEvent(true);
  SerialSend("x");
  EXPECT_TRUE(SerialCarrierEventPending()) << "enabled later, the next look records it";
  SerialEnableCarrierEvent(false);
  EXPECT_FALSE(SerialCarrierEventPending()) << "disabling forgets a loss not yet taken";
  SerialEnableCarrierEvent(true);
  SerialCharWaiting();
  EXPECT_FALSE(SerialCarrierEventPending()) << "once per open";
  SerialClose();
  Open();
  SerialCharWaiting();
  EXPECT_TRUE(SerialCarrierEventPending()) << "a new open records again";
  TakeLineEvents();
  // Two losses were recorded, one in each open, but the first was forgotten when the event was
  // disabled, so one run is right.
  EXPECT_EQ(handlerRuns, 1);
}

TEST_F(SerialMemory, TerminationSignalsAreTakenLikeALostCarrier) {
  // Without the installed handlers the raised signal would end the test program.
  platform::InstallSignalHandlers();
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    handlerRuns = 0;
    OpenArmed();
    // The signal arrives while the event is off. It has to stay pending until the event is
    // enabled, and taking it then clears it.
    SerialEnableCarrierEvent(false);
    raise(sig);
    TakeLineEvents();
    EXPECT_EQ(handlerRuns, 0) << "not while the event is disabled";
    SerialEnableCarrierEvent(true);
    TakeLineEvents();
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(platform::PendingTerminationSignal(), 0);
    TakeLineEvents();
    EXPECT_EQ(handlerRuns, 1);
    SerialClose();
  }
}

TEST_F(SerialMemory, APendingSignalEndsAWaitingSendWithoutCountingAsALoss) {
  platform::InstallSignalHandlers();
  OpenArmed();
  // The XOFF would make the send wait; the signal already pending must end that wait before any
  // time passes. The handler still runs, though the carrier counts as present.
  memory.Feed("\x13");
  raise(SIGTERM);
  const int64_t before = Now();
  SerialSend("cut short");
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(SerialCarrierLost(), 0);
  TakeLineEvents();
  EXPECT_EQ(handlerRuns, 1);
}

TEST_F(SerialMemory, APortThatIsNotOpenDoesNothing) {
  memory.Feed("q");
  SerialSend("lost");
  SerialPurgeInput();
  SerialSetDtr(0);
  EXPECT_EQ(SerialCarrierLost(), 0);
  EXPECT_EQ(SerialCharWaiting(), 0);
  EXPECT_EQ(SerialReadChar(), 0);
  EXPECT_FALSE(SerialIsOpen());
  EXPECT_EQ(memory.Sent(), "");
  EXPECT_TRUE(memory.Events().empty());
  // The fed byte is still on the line: a closed port must not even take input in.
  EXPECT_EQ(memory.Unread(), 1u);
}

TEST_F(SerialMemory, RecordsTheHangUpInOrderWithTheBytesAroundIt) {
  Open();
  SerialSend("bye");
  SerialSetDtr(0);
  SerialSetDtr(1);
  SerialSend("ATH1\r\n");
  SerialClose();
  using E = platform::MemoryLineEvent;
  // The number beside each event is how many bytes had been sent by then: 3 after "bye", and 9
  // once the six bytes of "ATH1\r\n" have followed.
  const std::vector<E> expected{{"open", 0}, {"dtr 0", 3}, {"dtr 1", 3}, {"close", 9}};
  EXPECT_EQ(memory.Events(), expected);
  EXPECT_EQ(memory.Sent(), "byeATH1\r\n");
}

// Sends gathered in a batch go out as one write, and never after what must follow them: the
// hang-up, the close, a pause, a wait for the caller; a pause of the batch sends one by one.
TEST_F(SerialMemory, ABatchIsOneWriteAndGoesOutBeforeAHangUpACloseOrAWait) {
  using E = platform::MemoryLineEvent;
  Open();
  {
    const SerialBatch batch;
    SerialSend("one");
    SerialSend("two");
    EXPECT_EQ(memory.Sent(), "");
    {
      // Starting the pause sends what the batch holds, and until the pause ends each send goes
      // straight out.
      const SerialBatchPause pause;
      EXPECT_EQ(memory.Sent(), "onetwo");
      SerialSend("!");
      EXPECT_EQ(memory.Sent(), "onetwo!");
    }
    SerialSend("three");
    platform::WaitForInput(Now() + 1000);
    EXPECT_EQ(memory.Sent(), "onetwo!three");
    SerialSend("four");
    platform::SleepUntil(Now() + 1000);
    EXPECT_EQ(memory.Sent(), "onetwo!threefour");
    SerialSend("bye");
    SerialSetDtr(0);
    SerialSend("ATH1\r\n");
    SerialClose();
  }
  // The writes are "onetwo", "!", "three", "four", "bye" and "ATH1\r\n". The hang-up comes after
  // 6+1+5+4+3 = 19 bytes and the close after 25.
  EXPECT_EQ(memory.Writes(), 6u);
  const std::vector<E> expected{{"open", 0}, {"dtr 0", 19}, {"close", 25}};
  EXPECT_EQ(memory.Events(), expected);
  EXPECT_EQ(memory.Sent(), "onetwo!threefourbyeATH1\r\n");
}

// What the line had carried each time the work deferred past the first send ran.
std::vector<std::string> sentWhenDeferredRan;
// NoteDeferredRun takes no arguments, so it finds the line through this pointer; null stands for
// the case without a line.
platform::MemoryLine *deferredLine = nullptr;
void NoteDeferredRun() {
  sentWhenDeferredRan.push_back(deferredLine ? deferredLine->Sent() : "no line");
}

// Work deferred past the first byte runs once that byte has gone: after a plain send, after the
// batch that holds it, before a wait when nothing was sent, at once without a line; never twice.
TEST_F(SerialMemory, WorkDeferredPastTheFirstSendRunsOnceRightAfterIt) {
  struct Case {
    const char *name;
    bool open;
    void (*call)(int64_t now);
    std::vector<std::string> runs;
  };
  // `runs` has one entry for each run, so a single entry also says the work ran once. The plain
  // send gives "one" because the work runs before the second send, and the batch gives "onetwo"
  // because both leave together.
  const Case cases[] = {
      {"no line", false, [](int64_t) {}, {"no line"}},
      {"a plain send", true, [](int64_t) { SerialSend("one"); SerialSend("two"); }, {"one"}},
      {"a batch", true,
       [](int64_t) {
         const SerialBatch batch;
         SerialSend("one");
         SerialSend("two");
         EXPECT_TRUE(sentWhenDeferredRan.empty()) << "nothing has gone out yet";
       },
       {"onetwo"}},
      {"a wait first", true,
       [](int64_t now) {
         platform::WaitForInput(now + 1000);
         SerialSend("one");
       },
       {""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.open)
      Open();
    sentWhenDeferredRan.clear();
    deferredLine = c.open ? &memory : nullptr;
    SerialAfterFirstSend(NoteDeferredRun);
    c.call(Now());
    // One more wait gives the work a chance to run a second time, which would add an entry.
    platform::WaitForInput(Now() + 1000);
    EXPECT_EQ(sentWhenDeferredRan, c.runs);
    SerialReset();
    SerialUseMemoryLine(&memory);
    // Empties the record, since the next case compares everything the line has carried.
    memory.TakeSent();
  }
}

TEST_F(SerialMemory, ABatchThatFindsTheLineGoneEndsTheWaitAtOnce) {
  OpenArmed();
  const SerialBatch batch;
  SerialSend("prompt");
  memory.SetCarrier(false);
  const int64_t before = Now();
  // The wait first sends the held prompt, and that is where the missing carrier shows.
  platform::WaitForInput(Now() + 30'000'000); // the loss is taken now, not in 30 seconds
  EXPECT_EQ(Now(), before);
  EXPECT_TRUE(SerialCarrierEventPending());
}

TEST_F(SerialMemory, TheStandardIoFlagAnswersUnlessTheDriverIsMissing) {
  int32_t word = 0;
  SerialOpen(1, word, 0, 0, 0, 3, 1);
  EXPECT_EQ(word, 0x1954);
  EXPECT_TRUE(SerialIsOpen());
  SerialClose();
  memory.SetDriverAnswers(false);
  // Starts from the answer of a good open, so the failing one must overwrite it and cannot pass by
  // leaving `word` alone.
  word = 0x1954;
  SerialOpen(1, word, 0, 0, 0, 3, 1);
  EXPECT_NE(word, 0x1954);
  EXPECT_FALSE(SerialIsOpen());
}

TEST_F(SerialMemory, TheOpenLineWakesTheWaitWhenAByteIsDue) {
  Open();
  memory.Feed("k", Now() + 7'000'000);
  platform::WaitForInput(Now() + 60'000'000);
  EXPECT_EQ(SerialReadChar(), 'k');
  SerialClose();
  memory.Feed("j", Now() + 7'000'000);
  const int64_t before = Now();
  platform::WaitForInput(Now() + 60'000'000);
  EXPECT_EQ(Now() - before, 60'000'000) << "a closed port is no wait source";
}

TEST_F(SerialMemory, EndingTheProcessClosesThePort) {
  Open();
  // Here the end of the process arrives as an exception, so the test can go on and see that the
  // port was closed first.
  EXPECT_THROW(platform::EndProcess(0), platform::ProcessEnd);
  EXPECT_FALSE(SerialIsOpen());
  EXPECT_EQ(memory.Events().back().what, "close");
}

} // namespace
