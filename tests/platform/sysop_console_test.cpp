// The sysop console on a pseudo-terminal: which terminal is taken, what is drawn on it, its keys,
// and the terminal put back as it was found.
#include "platform/clock.h"
#include "platform/console_draw.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/process.h"
#include "platform/sysop_console.h"
#include "platform/video_memory.h"
#include "platform/wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <set>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using platform::Cell;
using platform::CellLook;
using platform::LookOfCell;

// Curses colour numbers: black 0, red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6, white 7.
TEST(CellLooks, PcColoursInCursesNumbers) {
  const struct {
    uint8_t attr;
    int colours;
    CellLook look;
  } cases[] = {
      {0x07, 16, {U' ', 7, 0, 0, false, false}},             // light grey on black: the plain pair
      {0x1E, 16, {U' ', 3 + 8, 4, 9 * 8 + 1, false, false}}, // yellow on blue
      {0x1E, 8, {U' ', 3, 4, 1 * 8 + 1, true, false}},       // yellow as bold brown
      {0x8C, 16, {U' ', 1 + 8, 0, 11 * 8, false, true}},     // blinking light red
      {0x70, 16, {U' ', 0, 7, 7 * 8 + 7, false, false}},     // black on light grey
      {0x46, 16, {U' ', 3, 1, 1 * 8 + 4, false, false}},     // brown on red
      {0x1E, 0, {U' ', 0, 0, 0, true, false}},               // no colours: brightness only
  };
  for (const auto &c : cases)
    EXPECT_EQ(LookOfCell(Cell{' ', c.attr}, c.colours), c.look) << std::hex << int(c.attr);
  EXPECT_EQ(LookOfCell(Cell{0xDB, 0x07}, 16).glyph, U'█');
}

TEST(CellLooks, EveryColourPairIsItsOwnAndFitsTheTerminal) {
  for (int colours : {8, 16}) {
    std::set<short> pairs;
    for (int attr = 0; attr < 0x80; ++attr) {
      const int foreground = attr & 0x0F;
      if (colours == 8 && foreground >= 8)
        continue; // shares the pair of its normal colour, in bold
      const short pair = LookOfCell(Cell{' ', static_cast<uint8_t>(attr)}, colours).pair;
      EXPECT_LT(pair, colours * 8);
      EXPECT_EQ(pair == 0, attr == 0x07) << attr;
      pairs.insert(pair);
    }
    EXPECT_EQ(pairs.size(), static_cast<size_t>(colours * 8));
  }
}

// A pseudo-terminal standing for the console tty that HATCHWAY_CONSOLE names.
class ConsoleOnPty : public ::testing::Test {
protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave_, &found_), 0);
    setenv("HATCHWAY_CONSOLE", ttyname(slave_), 1);
    setenv("HATCHWAY_CONSOLE_TERM", "xterm-256color", 1);
    platform::RememberCallerLine(-1, -1);
    platform::ResetProcessState();
    platform::Video().Reset();
  }
  void TearDown() override {
    platform::DetachSysopConsole();
    platform::SetSysopConsoleAllowed(true);
    platform::RememberCallerLine(-1, -1);
    platform::ResetProcessState();
    unsetenv("HATCHWAY_CONSOLE");
    unsetenv("HATCHWAY_CONSOLE_TERM");
    close(master_);
    close(slave_);
  }

  // What the console wrote, once it has been quiet for a moment.
  std::string Drawn() {
    std::string bytes;
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 200) == 1) {
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0)
        break;
      bytes.append(buf, static_cast<size_t>(n));
    }
    return bytes;
  }

  void Type(const std::string &bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The next key from the console, waiting in the wait primitive as the door does.
  std::string NextKey() {
    platform::LocalKeyboard &keys = platform::Keyboard();
    for (int pass = 0; pass < 100; ++pass) {
      std::string key = keys.ReadKey();
      if (!key.empty())
        return key;
      platform::WaitForInput(platform::CurrentClock().MonotonicMicros() + 2'000'000);
    }
    return {};
  }

  bool TermiosAsFound() {
    termios now{};
    tcgetattr(slave_, &now);
    return now.c_iflag == found_.c_iflag && now.c_oflag == found_.c_oflag &&
           now.c_lflag == found_.c_lflag && now.c_cflag == found_.c_cflag;
  }

  int master_ = -1, slave_ = -1;
  termios found_{};
};

TEST_F(ConsoleOnPty, DrawsCellsAsGlyphsInTheirColoursAndThenOnlyWhatChanged) {
  platform::VideoMemory &video = platform::Video();
  video.WriteCell(1, 1, 0x01, 0x1E); // smiling face, yellow on blue
  video.WriteCell(1, 2, 0xC9, 0x8C); // double corner, blinking light red
  ASSERT_TRUE(platform::AttachSysopConsole(false));
  EXPECT_EQ(platform::SysopConsoleTermType(), "xterm-256color");
  platform::RefreshSysopConsole();
  const std::string first = Drawn();
  EXPECT_NE(first.find("\xe2\x98\xba"), std::string::npos); // U+263A
  EXPECT_NE(first.find("\xe2\x95\x94"), std::string::npos); // U+2554
  EXPECT_NE(first.find("\x1b[93m"), std::string::npos);
  EXPECT_NE(first.find("\x1b[44m"), std::string::npos);
  EXPECT_NE(first.find("\x1b[91m"), std::string::npos);
  EXPECT_NE(first.find(";5m"), std::string::npos) << "blink";

  platform::RefreshSysopConsole();
  EXPECT_EQ(Drawn(), "") << "nothing changed, nothing sent";

  video.WriteCell(3, 5, 0xDB, 0x07);
  platform::RefreshSysopConsole();
  const std::string second = Drawn();
  EXPECT_NE(second.find("\xe2\x96\x88"), std::string::npos); // the full block
  EXPECT_EQ(second.find("\xe2\x98\xba"), std::string::npos) << "unchanged cells are not resent";
}

TEST_F(ConsoleOnPty, DrawsBeforeTheWaitSleeps) {
  ASSERT_TRUE(platform::AttachSysopConsole(false));
  Drawn();
  platform::Video().WriteCell(2, 2, 'Q', 0x0F);
  // A deadline that cannot pass before the wait looks at it, even on a loaded machine: the draw
  // is skipped when the wait would not sleep.
  platform::WaitForInput(platform::CurrentClock().MonotonicMicros() + 300'000);
  EXPECT_NE(Drawn().find('Q'), std::string::npos);
}

TEST_F(ConsoleOnPty, KeysArriveAsPcKeysAndALoneEscapeAfterItsTimeout) {
  ASSERT_TRUE(platform::AttachSysopConsole(false));
  platform::RefreshSysopConsole();
  Type("\x1bOP");
  EXPECT_EQ(NextKey(), platform::ExtendedKey(0x3B));
  Type("\x1bx");
  EXPECT_EQ(NextKey(), platform::ExtendedKey(0x2D));
  Type("\x1b");
  EXPECT_EQ(NextKey(), "\x1b");
  Type("\xc3\xa9");
  EXPECT_EQ(NextKey(), "\x82");
}

TEST_F(ConsoleOnPty, TheBeepIsTheConsolesBell) {
  ASSERT_TRUE(platform::AttachSysopConsole(false));
  platform::RefreshSysopConsole();
  Drawn();
  platform::LocalBeep();
  EXPECT_NE(Drawn().find('\a'), std::string::npos);
}

TEST_F(ConsoleOnPty, EveryEndPutsTheTerminalBack) {
  ASSERT_TRUE(platform::AttachSysopConsole(false));
  platform::RefreshSysopConsole();
  EXPECT_FALSE(TermiosAsFound()) << "raw while attached";
  EXPECT_THROW(platform::EndProcess(0), platform::ProcessEnd);
  EXPECT_FALSE(platform::SysopConsoleAttached());
  EXPECT_TRUE(TermiosAsFound());
  EXPECT_EQ(platform::SysopConsoleFd(), -1);
  Type("k");
  EXPECT_EQ(platform::Keyboard().ReadKey(), "") << "the keyboard went with the console";
}

TEST_F(ConsoleOnPty, TheShellGetsTheTerminalAsFoundAndTheScreenComesBackWhole) {
  platform::Video().WriteCell(5, 5, 0x02, 0x0A);
  ASSERT_TRUE(platform::AttachSysopConsole(false));
  platform::RefreshSysopConsole();
  Drawn();
  platform::SuspendSysopConsole();
  EXPECT_TRUE(TermiosAsFound());
  EXPECT_GE(platform::SysopConsoleFd(), 0);
  platform::ResumeSysopConsole();
  EXPECT_FALSE(TermiosAsFound());
  EXPECT_NE(Drawn().find("\xe2\x98\xbb"), std::string::npos) << "redrawn after the shell";
}

// Start-up looks as soon as the line is open; a draw looks first in any case.
TEST_F(ConsoleOnPty, NothingReachesItBeforeItsFirstDrawSoThatTheCallersLineIsLetGoUnseen) {
  for (void (*look)() :
       {platform::ReleaseSysopConsoleIfCallerLine, platform::RefreshSysopConsole}) {
    platform::RememberCallerLine(-1, -1);
    platform::ResetProcessState();
    ASSERT_TRUE(platform::AttachSysopConsole(false));
    platform::ReleaseSysopConsoleIfCallerLine();
    EXPECT_TRUE(platform::SysopConsoleAttached()) << "no line yet";
    EXPECT_EQ(Drawn(), "");
    EXPECT_TRUE(TermiosAsFound());
    platform::RememberCallerLine(slave_, slave_); // the line opened turns out to be this device
    look();
    EXPECT_FALSE(platform::SysopConsoleAttached());
    EXPECT_THROW(platform::EndProcess(0), platform::ProcessEnd);
    EXPECT_EQ(Drawn(), "") << "not one byte on the caller's line";
    EXPECT_TRUE(TermiosAsFound());
  }
}

// The end of call's last words are written after the last wait: the end draws them, on the
// terminal's own screen, where they stay once the door is gone.
TEST_F(ConsoleOnPty, TheEndLeavesTheLastPictureOnTheTerminalsOwnScreen) {
  for (bool drawnBefore : {true, false}) {
    SCOPED_TRACE(drawnBefore);
    platform::Video().Reset();
    ASSERT_TRUE(platform::AttachSysopConsole(false));
    if (drawnBefore)
      platform::RefreshSysopConsole();
    Drawn();
    const std::string words = "Carrier lost ...";
    for (size_t i = 0; i < words.size(); ++i)
      platform::Video().WriteCell(10, 20 + static_cast<int>(i), static_cast<uint8_t>(words[i]),
                                  0x0C);
    EXPECT_THROW(platform::EndProcess(0), platform::ProcessEnd);
    std::string end = Drawn();
    // The picture comes after the terminal's own modes are back: its CR LF come out as CR CR LF.
    for (size_t at = end.find("\r\r\n"); at != std::string::npos; at = end.find("\r\r\n", at))
      end.erase(at, 1);
    const size_t givenBack = end.rfind("\x1b[?1049l");
    ASSERT_NE(givenBack, std::string::npos);
    EXPECT_NE(end.find("\x1b[0m\r\n\x1b[0;37;40m" + std::string(19, ' ') +
                           "\x1b[0;91;40mCarrier lost ...\x1b[0m\r\n",
                       givenBack),
              std::string::npos);
    EXPECT_TRUE(TermiosAsFound());
    EXPECT_FALSE(platform::SysopConsoleAttached());
  }
}

TEST_F(ConsoleOnPty, ATerminalSmallerThan80x25IsToldSoAndGetsThePictureOnceLargeEnough) {
  auto resize = [this](unsigned short rows, unsigned short columns) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  };
  platform::Video().WriteCell(25, 60, 'Q', 0x70);
  resize(24, 80);
  ASSERT_TRUE(platform::AttachSysopConsole(false));
  platform::RefreshSysopConsole();
  std::string drawn = Drawn();
  EXPECT_NE(drawn.find("This terminal is 80 x 24."), std::string::npos);
  EXPECT_NE(drawn.find("The sysop console needs 80 x 25"), std::string::npos);
  EXPECT_EQ(drawn.find('Q'), std::string::npos);
  platform::Video().WriteCell(1, 1, 'R', 0x07);
  platform::RefreshSysopConsole();
  EXPECT_EQ(Drawn(), "") << "the notice stands while the picture changes";

  // With nothing to wake it (no key, no signal from a terminal that is not its own), the wait
  // looks at the size again a second later, and no sooner than its deadline once it fits.
  platform::FakeClock clock;
  platform::SetClock(&clock);
  int64_t start = clock.MonotonicMicros();
  platform::WaitForInput(start + 60'000'000);
  EXPECT_EQ(clock.MonotonicMicros() - start, 1'000'000);
  resize(25, 80);
  platform::WaitForInput(clock.MonotonicMicros() + 60'000'000); // the look that finds it fits
  start = clock.MonotonicMicros();
  platform::WaitForInput(start + 60'000'000);
  EXPECT_EQ(clock.MonotonicMicros() - start, 60'000'000);
  platform::SetClock(nullptr);
  drawn = Drawn();
  EXPECT_NE(drawn.find('Q'), std::string::npos) << "the whole picture, its last row too";
  EXPECT_NE(drawn.find('R'), std::string::npos);

  resize(25, 79);
  platform::RefreshSysopConsole();
  EXPECT_NE(Drawn().find("This terminal is 79 x 25."), std::string::npos);
}

// Two nodes given the same terminal: the keys of one screen must not end up in the other call.
TEST_F(ConsoleOnPty, ATerminalAnotherDoorHoldsIsLeftToItUntilItEnds) {
  const int otherDoor = open(ttyname(slave_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(otherDoor, 0);
  ASSERT_EQ(flock(otherDoor, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(platform::AttachSysopConsole(false));
  EXPECT_EQ(platform::SysopConsoleFd(), -1);
  EXPECT_TRUE(TermiosAsFound());
  close(otherDoor);

  ASSERT_TRUE(platform::AttachSysopConsole(false));
  const int nextDoor = open(ttyname(slave_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(nextDoor, 0);
  EXPECT_NE(flock(nextDoor, LOCK_EX | LOCK_NB), 0);
  platform::DetachSysopConsole();
  EXPECT_EQ(flock(nextDoor, LOCK_EX | LOCK_NB), 0);
  close(nextDoor);
}

TEST_F(ConsoleOnPty, NoConsoleWhereNoneMayBe) {
  struct Case {
    const char *name;
    void (*arrange)(int slave);
  } cases[] = {
      {"no setting", [](int) { unsetenv("HATCHWAY_CONSOLE"); }},
      {"the caller's line", [](int slave) { platform::RememberCallerLine(slave, slave); }},
      {"not a terminal", [](int) { setenv("HATCHWAY_CONSOLE", "/dev/null", 1); }},
      {"no such device", [](int) { setenv("HATCHWAY_CONSOLE", "/nonexistent/tty", 1); }},
      {"unknown terminal type", [](int) { setenv("HATCHWAY_CONSOLE_TERM", "no-such-term", 1); }},
      {"test programs", [](int) { platform::SetSysopConsoleAllowed(false); }},
  };
  for (const Case &c : cases) {
    setenv("HATCHWAY_CONSOLE", ttyname(slave_), 1);
    setenv("HATCHWAY_CONSOLE_TERM", "xterm-256color", 1);
    platform::RememberCallerLine(-1, -1);
    platform::SetSysopConsoleAllowed(true);
    c.arrange(slave_);
    EXPECT_FALSE(platform::AttachSysopConsole(false)) << c.name;
    EXPECT_EQ(platform::SysopConsoleFd(), -1) << c.name;
    EXPECT_TRUE(TermiosAsFound()) << c.name;
  }
}

} // namespace
