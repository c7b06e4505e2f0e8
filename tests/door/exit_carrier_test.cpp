// A line that drops, and SIGHUP or SIGTERM from the BBS: one end of call, one write-back.
#include "exit_support.h"
#include "startup_support.h"

#include "display/display.h"
#include "display/serial.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "platform/wait.h"
#include "state/state.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using testsupport::DoorFixture;

// Counts the times a file in a directory was written: a rename into place or a close after
// writing.
class WriteCounter {
public:
  // Events are recorded from this point on, so a test builds the counter after the call has been
  // started and before the action it measures. The descriptor is non-blocking so that Writes can
  // empty the queue and return instead of waiting for another event.
  explicit WriteCounter(const std::string &dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO), 0);
  }
  ~WriteCounter() { close(fd_); }
  // The destructor closes the descriptor, so a copy would close it a second time.
  WriteCounter(const WriteCounter &) = delete;
  WriteCounter &operator=(const WriteCounter &) = delete;

  // Drains the queued events and adds the matching ones to a running total. A second call
  // therefore returns all writes since construction, not just the new ones.
  int Writes(const std::string &name) {
    // The bytes are read in place as inotify_event records, so the buffer needs the alignment of
    // that type.
    alignas(inotify_event) char buffer[16384];
    ssize_t n;
    // With the queue empty the non-blocking read returns -1, which ends the loop.
    while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
        // An event without a file name has a length of 0 and no name to compare. Where there is a
        // name it is padded with NULs, and the comparison stops at the first one.
        if (event->len > 0 && name == event->name)
          ++writes_;
        // Records vary in length, so the step is the header plus the padded name. For "DOOR.SYS"
        // that is 16 bytes of header and 16 of name, 32 in all.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return writes_;
  }

private:
  int fd_;
  int writes_ = 0;
};

std::string CarrierLostRow() { return std::string(19, ' ') + "Carrier lost ... Loading Test BBS"; }

TEST(CarrierLoss, ALineThatDropsDuringTheLogOffMessagesIsWrittenBackOnce) {
  DoorFixture door;
  doortest::StartTenMinuteCall(door, "DOOR.SYS", doortest::GoldenDoorSys());
  WriteCounter counter(door.Dir());
  door.line.SetCarrier(false);
  // The log-off keeps its own code 62 although the carrier is already gone; the farewell in the
  // next test gives 0 instead.
  EXPECT_EQ(door.Run([] { DoorExit("G"); }), 62);
  EXPECT_EQ(counter.Writes("DOOR.SYS"), 1);
  EXPECT_EQ(door.Read("DOOR.SYS"), doortest::GoldenDoorSysWith(19, "45"));
  EXPECT_NE(door.ScreenRow(10), CarrierLostRow()) << "no second end of call";
  EXPECT_EQ(door.TakeSent(), "") << "nothing goes out on a dead line";
}

TEST(CarrierLoss, ALineThatDropsDuringTheFarewellEndsThroughCarrierLost) {
  DoorFixture door;
  doortest::StartTenMinuteCall(door, "DOOR.SYS", doortest::GoldenDoorSys());
  WriteCounter counter(door.Dir());
  door.line.SetCarrier(false);
  EXPECT_EQ(door.Run([] { DoorExit("Y"); }), 0);
  EXPECT_EQ(counter.Writes("DOOR.SYS"), 1);
  EXPECT_EQ(door.Read("DOOR.SYS"), doortest::GoldenDoorSysWith(19, "45"));
  // Unlike the log-off, the "Y" ending goes through the lost-carrier path, so its row is on the
  // screen while the file is still written a single time.
  EXPECT_EQ(door.ScreenRow(10), CarrierLostRow());
}

TEST(CarrierLoss, DuringOutputTheLocalScreenTellsTheSysop) {
  for (int16_t localDisplay : {int16_t{-1}, int16_t{0}}) {
    SCOPED_TRACE(localDisplay);
    DoorFixture door;
    doortest::StartTenMinuteCall(door, "DOOR.SYS", doortest::GoldenDoorSys());
    DropInfo.localDisplay = localDisplay;
    WriteCounter counter(door.Dir());
    door.line.SetCarrier(false);
    // The output call has to end the program itself, so the lines after it must not be reached.
    // The 0 is the exit code of that end; a body that returned normally would give nullopt.
    EXPECT_EQ(door.Run([] {
      DoorPrint("What is your favourite colour?", 14, 0, 0, 0, 1, 1, 0, 0, 0, 0);
      DoorNewLine(1);
      ADD_FAILURE() << "the call went on after its carrier was lost";
    }),
              0);
    EXPECT_EQ(counter.Writes("DOOR.SYS"), 1);
    if (localDisplay == -1) {
      EXPECT_EQ(door.ScreenRow(10), CarrierLostRow());
      EXPECT_EQ(door.ScreenRow(1), "") << "the local screen was cleared first";
    } else {
      EXPECT_NE(door.ScreenRow(10), CarrierLostRow());
    }
    // The line is already down, so no hang-up is asked for.
    EXPECT_EQ(hangUpRequested, 0);
    EXPECT_EQ(door.TakeSent(), "");
  }
}

TEST(CarrierLoss, HangUpAndTerminateSignalsEndTheCallLikeALostCarrier) {
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    DoorFixture door;
    doortest::StartTenMinuteCall(door, "DOOR.SYS", doortest::GoldenDoorSys());
    WriteCounter counter(door.Dir());
    // raise returns after the handler has run, so the pending signal can be checked at once. The
    // handler must be in place by now, because the default action would end the test program.
    ASSERT_EQ(raise(sig), 0);
    EXPECT_NE(platform::PendingTerminationSignal(), 0);
    EXPECT_EQ(door.Run([] {
      DoorPrint("x", 15, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      ADD_FAILURE() << "the call went on after the signal";
    }),
              0);
    EXPECT_EQ(counter.Writes("DOOR.SYS"), 1);
    EXPECT_EQ(door.Read("DOOR.SYS"), doortest::GoldenDoorSysWith(19, "45"));
    // Ending the call uses up the signal. Left pending, it would also end the call of the next
    // pass.
    EXPECT_EQ(platform::PendingTerminationSignal(), 0);
  }
}

TEST(CarrierLoss, ASignalBeforeTheLogOffWriteBackEndsItAsALostCarrier) {
  DoorFixture door;
  doortest::StartTenMinuteCall(door, "DOOR.SYS", doortest::GoldenDoorSys());
  WriteCounter counter(door.Dir());
  ASSERT_EQ(raise(SIGTERM), 0);
  // A lost line during "G" gave 62, but a signal that is already pending is noticed before the
  // log-off does its work. The result is the lost-carrier code 0, with one write-back and no modem
  // command.
  EXPECT_EQ(door.Run([] { DoorExit("G"); }), 0);
  EXPECT_EQ(counter.Writes("DOOR.SYS"), 1);
  EXPECT_EQ(hangUpRequested, 0);
  EXPECT_EQ(door.TakeSent().find("ATH1"), std::string::npos);
}

TEST(CarrierLoss, BeforeTheDoorHasStartedTheCallIsLeftToTheApplication) {
  DoorFixture door;
  doortest::StartCall(door, "DOOR.SYS", doortest::GoldenDoorSys());
  // With this flag at 0, CarrierLost returns to its caller instead of ending the program. It
  // closes the line, switches to local mode and sets callEnded for the application to act on, and
  // the drop file stays as it was.
  doorStarted = 0;
  EXPECT_EQ(door.Run(CarrierLost), std::nullopt);
  EXPECT_EQ(callEnded, 1);
  EXPECT_EQ(DropInfo.localMode, 1);
  EXPECT_FALSE(SerialIsOpen());
  EXPECT_EQ(door.Read("DOOR.SYS"), doortest::GoldenDoorSys());
}

} // namespace
