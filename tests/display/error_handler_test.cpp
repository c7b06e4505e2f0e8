// The fatal-error handler: the local screen it draws, the HATCHWAY.ERR line to the byte, the
// port it releases, the exit code, and what the sysop is told when the log cannot be written.
#include "display/error_handler.h"
#include "display/display.h"
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "platform/console_device.h"
#include "platform/line.h"
#include "platform/process.h"
#include "platform/video_memory.h"
#include "state/state.h"
#include "support/display_fixture.h"
#include "support/screen.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

using DoorFixture = testsupport::DisplayFixture;
using testsupport::ScreenText;

std::optional<int> Fail(DoorFixture &door, int16_t number, int16_t location) {
  return door.Run([=] {
    int16_t n = number, l = location;
    DoorErrorHandler(n, l);
  });
}

// Points some of the standard descriptors at one scratch file while it lives; what was written
// to them can be read back.
class StdioCapture {
public:
  explicit StdioCapture(std::vector<int> fds) : fds_(std::move(fds)) {
    std::fflush(stdout);
    file_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    for (int fd : fds_) {
      saved_.push_back(::dup(fd));
      ::dup2(file_, fd);
    }
  }
  ~StdioCapture() {
    Restore();
    ::close(file_);
  }
  std::string Text() {
    Restore();
    return testsupport::ReadFileBytes(path_);
  }
  int Fd() const { return file_; }

private:
  void Restore() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      ::dup2(saved_[i], fds_[i]);
      ::close(saved_[i]);
    }
    saved_.clear();
  }
  testsupport::TempDir dir_;
  std::string path_ = dir_ / "stdio";
  std::vector<int> fds_;
  std::vector<int> saved_;
  int file_ = -1;
};

std::string LogLine(const std::string &number, const std::string &location,
                    const std::string &when) {
  return "Hatchway: ERROR # " + number + " in Line" + location + " ON " + when + "\r\n";
}

TEST(ErrorHandler, LogLineBytes) {
  struct Case {
    int16_t number, location;
    std::string line;
  };
  const std::string when = "12-21-1998 AT 09:05:01";
  const Case cases[] = {
      {53, 10, "Hatchway: ERROR #  53  in Line 10  ON 12-21-1998 AT 09:05:01\r\n"},
      {12, 0, LogLine(" 12 ", " 0 ", when)},
      {-5, 3, LogLine("-5 ", " 3 ", when)},
      {76, -2, LogLine(" 76 ", "-2 ", when)},
      {-32768, 32767, LogLine("-32768 ", " 32767 ", when)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.number);
    DoorFixture door;
    EXPECT_EQ(Fail(door, c.number, c.location), 0);
    EXPECT_EQ(door.Read("HATCHWAY.ERR"), c.line);
  }
}

// The date and time are those of the moment the line is written, in their fixed widths.
TEST(ErrorHandler, DateAndTimeHaveFixedWidths) {
  DoorFixture door({2007, 3, 4, 5, 6, 7});
  door.keys.Push("k"); // ends the pause at once: the time stays the start time
  EXPECT_EQ(Fail(door, 53, 10), 0);
  EXPECT_EQ(door.Read("HATCHWAY.ERR"),
            "Hatchway: ERROR #  53  in Line 10  ON 03-04-2007 AT 05:06:07\r\n");
}

TEST(ErrorHandler, ASecondErrorAppendsASecondLine) {
  DoorFixture door;
  door.Write("HATCHWAY.ERR", "Hatchway: ERROR #  62  in Line 6  ON 12-20-1998 AT 23:59:59\r\n");
  EXPECT_EQ(Fail(door, 53, 10), 0);
  EXPECT_EQ(door.Read("HATCHWAY.ERR"),
            "Hatchway: ERROR #  62  in Line 6  ON 12-20-1998 AT 23:59:59\r\n"
            "Hatchway: ERROR #  53  in Line 10  ON 12-21-1998 AT 09:05:01\r\n");
}

TEST(ErrorHandler, MessagesOfTheTable) {
  struct Case {
    int16_t number;
    const char *message;
  };
  const Case cases[] = {
      {1, "NEXT without FOR"},        {11, "Division by Zero"}, {26, "FOR without NEXT"},
      {53, "File not found"},         {62, "Input Past End"},   {70, "Permission denied"},
      {75, "Path/File access error"}, {76, "Path not found"},   {0, "Undefined error"},
      {8, "Undefined error"},         {12, "Undefined error"},  {77, "Undefined error"},
      {-53, "Undefined error"},
  };
  for (const Case &c : cases)
    EXPECT_STREQ(ErrorMessage(c.number), c.message) << c.number;
}

// What the sysop sees: the text area cleared, the big ERROR!, the message in blinking light red
// and "  Aborting......." in bright white after it, whatever the local display flag says and
// whatever state output left the screen in. The status rows stay.
TEST(ErrorHandler, LocalScreen) {
  for (int16_t number : {int16_t{53}, int16_t{12}}) {
    SCOPED_TRACE(number);
    DoorFixture door;
    DropInfo.localDisplay = 0;
    testsupport::FillStatusRows();
    for (int row = 1; row <= 23; ++row)
      platform::Video().WriteCell(row, 5, 'x', 0x1E);
    platform::Video().SetWindow(24, 25);
    platform::Console().Write("\x1b[1;33"); // a sequence cut short by the failure
    EXPECT_EQ(Fail(door, number, 10), 0);

    const std::string message = ErrorMessage(number);
    for (int row : {1, 7, 16, 19, 21, 23})
      EXPECT_EQ(door.ScreenRow(row), "") << row;
    EXPECT_EQ(door.ScreenRow(8).substr(19), "####### ######  ######   #####  ######     ##");
    EXPECT_EQ(platform::Video().CellAt(8, 20).attr, 207);
    EXPECT_EQ(door.ScreenRow(20), std::string(19, ' ') + message + "  Aborting.......");
    EXPECT_TRUE(testsupport::SpanHasAttribute(20, 20, static_cast<int>(message.size()), 140));
    EXPECT_TRUE(testsupport::SpanHasAttribute(20, 20 + static_cast<int>(message.size()), 17, 15));
    EXPECT_EQ(platform::Video().CursorRow(), 21) << "the line end";
    EXPECT_EQ(platform::Video().CursorColumn(), 1);
    EXPECT_TRUE(testsupport::StatusRowsUntouched());
    EXPECT_EQ(door.Beeps(), 1u);
  }
}

TEST(ErrorHandler, PausesTwoSecondsUnlessALocalKeyComes) {
  for (int64_t keyAfter : {-1, 0, 300'000}) {
    SCOPED_TRACE(keyAfter);
    DoorFixture door;
    const int64_t start = door.clock.MonotonicMicros();
    if (keyAfter >= 0)
      door.keys.Push("k", start + keyAfter);
    EXPECT_EQ(Fail(door, 53, 10), 0);
    const int64_t elapsed = door.clock.MonotonicMicros() - start;
    if (keyAfter < 0) {
      EXPECT_GT(elapsed, 1'900'000);
      EXPECT_LE(elapsed, 36 * 54'926);
    } else {
      EXPECT_EQ(elapsed, keyAfter);
    }
  }
}

TEST(ErrorHandler, ExitCodeIsZeroOrTheStoredOne) {
  DoorFixture door;
  EXPECT_EQ(Fail(door, 53, 10), 0);
  SetExitCode(1);
  SetExitCode(62);
  EXPECT_EQ(Fail(door, 53, 10), 62);
}

// In a remote call the port is released: closed as it was found, DTR left up, nothing sent.
TEST(ErrorHandler, RemoteCallReleasesThePortAndTheCallerGetsNothing) {
  DoorFixture door;
  DropInfo.localMode = 0;
  int32_t word = 0;
  SerialOpen(1, word, 0, 0, 0, 3, 1);
  ASSERT_TRUE(SerialIsOpen());
  EXPECT_EQ(Fail(door, 53, 10), 0);
  EXPECT_FALSE(SerialIsOpen());
  const std::vector<platform::MemoryLineEvent> events = {{"open", 0}, {"close", 0}};
  EXPECT_EQ(door.line.Events(), events);
  EXPECT_TRUE(door.line.Dtr());
  EXPECT_EQ(door.TakeSent(), "");
  EXPECT_TRUE(door.Exists("HATCHWAY.ERR"));
}

TEST(ErrorHandler, AnUnwritableLogStillEndsAndTellsTheSysop) {
  for (int16_t stored : {int16_t{-1}, int16_t{62}}) {
    SCOPED_TRACE(stored);
    DoorFixture door;
    DropInfo.localMode = 1;
    std::filesystem::create_directory(door.PathOf("HATCHWAY.ERR"));
    if (stored >= 0)
      SetExitCode(stored);
    StdioCapture err({STDERR_FILENO});
    EXPECT_EQ(Fail(door, 53, 10), stored >= 0 ? stored : 0);
    EXPECT_EQ(err.Text(), "Hatchway: HATCHWAY.ERR could not be written (Is a directory); the "
                          "error was: Hatchway: ERROR #  53  in Line 10  ON 12-21-1998 AT "
                          "09:05:01\nHatchway: error 53 (File not found) in line 10\n");
  }
}

// What the failing operation said goes to the sysop alone; the log line stays as it is.
TEST(ErrorHandler, TheCauseIsToldToTheSysop) {
  DoorFixture door;
  DropInfo.localMode = 1;
  SetErrorCause("open quest1.txt: Is a directory");
  StdioCapture err({STDERR_FILENO});
  EXPECT_EQ(Fail(door, 75, 2), 0);
  SetErrorCause("");
  EXPECT_EQ(err.Text(),
            "Hatchway: error 75 (Path/File access error) in line 2: open quest1.txt: Is a directory\n");
  EXPECT_EQ(door.Read("HATCHWAY.ERR"),
            "Hatchway: ERROR #  75  in Line 2  ON 12-21-1998 AT 09:05:01\r\n");
}

// The sysop's line on standard error comes after the end hooks, so after the sysop console has
// put the terminal back.
TEST(ErrorHandler, TheSysopIsToldAfterTheEndHooks) {
  DoorFixture door;
  DropInfo.localMode = 1;
  std::filesystem::create_directory(door.PathOf("HATCHWAY.ERR"));
  platform::AddEndHook([] { [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, "hook\n", 5); });
  StdioCapture err({STDERR_FILENO});
  EXPECT_EQ(Fail(door, 53, 10), 0);
  EXPECT_EQ(err.Text().rfind("hook\nHatchway: HATCHWAY.ERR could not be written", 0), 0u);
}

// Standard error that is (or may be) the caller's line gets nothing: the caller is not told.
TEST(ErrorHandler, StandardErrorOnTheCallersLineIsLeftSilent) {
  struct Case {
    const char *name;
    int16_t localMode, fossil;
    std::vector<int> sharing; // descriptors on the same file as standard error
    bool rememberedLine;      // the open line's descriptors are that file
    bool told;
  };
  const Case cases[] = {
      {"the open line", 0, 1, {}, true, false},
      {"a standard-I/O call before its line opened", 0, 1, {STDOUT_FILENO}, false, false},
      {"its input shared", 0, 1, {STDIN_FILENO}, false, false},
      {"a serial-device call from the BBS's terminal",
       0,
       0,
       {STDIN_FILENO, STDOUT_FILENO},
       false,
       true},
      {"a serial device that is standard error", 0, 0, {}, true, false},
      {"a local run on its own terminal", 1, 0, {STDIN_FILENO, STDOUT_FILENO}, false, true},
      {"a standard-I/O call whose standard error is elsewhere", 0, 1, {}, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture door;
    DropInfo.localMode = c.localMode;
    fossilMode = c.fossil;
    std::filesystem::create_directory(door.PathOf("HATCHWAY.ERR"));
    std::vector<int> fds = c.sharing;
    fds.push_back(STDERR_FILENO);
    std::string told;
    {
      StdioCapture err(fds);
      if (c.rememberedLine)
        platform::RememberCallerLine(err.Fd(), err.Fd());
      EXPECT_EQ(Fail(door, 53, 10), 0);
      platform::RememberCallerLine(-1, -1);
      told = err.Text();
    }
    EXPECT_EQ(!told.empty(), c.told) << told;
  }
}

} // namespace
