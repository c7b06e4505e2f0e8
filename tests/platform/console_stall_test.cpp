// A console terminal that nobody reads never holds the door up: no draw waits for it, no frame is
// cut short, and once it reads again the next draw brings it the picture as it is by then.
#include "platform/clock.h"
#include "platform/console_session.h"
#include "platform/video_memory.h"
#include "support/terminal_screen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using platform::ConsoleSession;
using platform::VideoMemory;

std::string RowText(int row, int frame) {
  std::string text = "row " + std::to_string(row) + " of frame " + std::to_string(frame) + " ";
  while (text.size() < VideoMemory::kColumns)
    text += static_cast<char>('a' + (frame + text.size()) % 26);
  return text;
}

// Every cell changes from one frame to the next, each in a colour of its own: the most a frame
// can cost.
void DrawFrame(VideoMemory &video, int frame) {
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    const std::string text = RowText(row, frame);
    for (int column = 1; column <= VideoMemory::kColumns; ++column)
      video.WriteCell(row, column, static_cast<uint8_t>(text[static_cast<size_t>(column - 1)]),
                      static_cast<uint8_t>(1 + (frame + column) % 127));
  }
}

std::string Drain(int master, size_t most = SIZE_MAX) {
  std::string read;
  char buffer[4096];
  while (read.size() < most) {
    const ssize_t n = ::read(master, buffer, std::min(sizeof buffer, most - read.size()));
    if (n > 0)
      read.append(buffer, static_cast<size_t>(n));
    else if (n >= 0 || errno != EINTR)
      break;
  }
  return read;
}

class UnreadConsole : public ::testing::Test {
protected:
  void SetUp() override {
    platform::SetClock(&clock_);
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave_, 0);
    const winsize size{25, 80, 0, 0};
    ioctl(slave_, TIOCSWINSZ, &size);
    tcgetattr(slave_, &found_);
    session_.Take(fcntl(slave_, F_DUPFD_CLOEXEC, 3), "xterm-256color");
    ASSERT_TRUE(session_.Start());
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override {
    session_.Close(false);
    close(slave_);
    if (master_ >= 0)
      close(master_);
    platform::SetClock(nullptr);
  }
  // Draws more frames than a pseudo-terminal holds, reading none of them.
  void FallBehind(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      DrawFrame(video_, frame);
      session_.Draw(video_);
    }
  }
  // The sysop's terminal reads everything, and the door draws at each of its waits meanwhile;
  // what was read.
  std::string CatchUp() {
    std::string all;
    for (int round = 0; round < 1000; ++round) {
      const std::string read = Drain(master_);
      screen_.Feed(read);
      all += read;
      session_.Draw(video_);
      if (read.empty() && !session_.Behind())
        break;
    }
    return all;
  }
  void Advance(int64_t micros) { clock_.AdvanceTo(clock_.MonotonicMicros() + micros); }

  platform::FakeClock clock_;
  int master_ = -1, slave_ = -1;
  termios found_{};
  ConsoleSession session_;
  VideoMemory video_;
  testsupport::TerminalScreen screen_{25, 80};
};

TEST_F(UnreadConsole, NoDrawWaitsAndOnceItReadsAgainItShowsThePictureAsItIsThen) {
  constexpr int kFrames = 300; // with writes that wait, this never returns
  FallBehind(kFrames);
  EXPECT_TRUE(session_.Behind());
  EXPECT_FALSE(session_.Dead()) << "a terminal is not given up on at once";

  CatchUp();
  EXPECT_FALSE(session_.Behind());
  for (int row = 1; row <= VideoMemory::kRows; ++row)
    EXPECT_EQ(screen_.Row(row), RowText(row, kFrames - 1)) << "row " << row;
}

TEST_F(UnreadConsole, IsDeadOnceItHasTakenNothingForTheBoundWhileOutputWaited) {
  constexpr int64_t kSecond = 1'000'000;
  EXPECT_FALSE(session_.Dead());
  Advance(60 * kSecond);
  EXPECT_FALSE(session_.Dead()) << "a terminal with nothing to take is never dead";

  FallBehind(300);
  Advance(ConsoleSession::kDeadAfterMicros - kSecond);
  EXPECT_FALSE(session_.Dead());
  screen_.Feed(Drain(master_, 4096)); // the sysop's terminal takes a little: it lives
  session_.Draw(video_);
  ASSERT_TRUE(session_.Behind());
  Advance(ConsoleSession::kDeadAfterMicros - kSecond);
  EXPECT_FALSE(session_.Dead()) << "the bound counts from the last byte taken";
  EXPECT_EQ(session_.DeadAt(), clock_.MonotonicMicros() + kSecond);
  Advance(kSecond);
  EXPECT_TRUE(session_.Dead());
}

TEST_F(UnreadConsole, IsDeadAtOnceWhenItsTerminalHangsUpWithOutputWaiting) {
  FallBehind(300);
  EXPECT_FALSE(session_.Dead());
  close(master_);
  master_ = -1;
  session_.Draw(video_);
  EXPECT_TRUE(session_.Dead());
}

TEST_F(UnreadConsole, AConsoleThatKeepsUpIsDrawnOnlyWhereItChanged) {
  DrawFrame(video_, 0);
  session_.Draw(video_);
  CatchUp();
  video_.WriteCell(3, 40, 'Z', 0x07);
  session_.Draw(video_);
  const std::string drawn = CatchUp();
  EXPECT_EQ(drawn.find(RowText(1, 0)), std::string::npos) << drawn;
  EXPECT_NE(drawn.find('Z'), std::string::npos);
  EXPECT_EQ(screen_.Row(3), RowText(3, 0).replace(39, 1, "Z"));
}

// Curses draws into a pipe of the door's own, so the terminal's modes are the door's to set:
// raw keys and output sent as it is, and afterwards the modes as they were found.
TEST_F(UnreadConsole, TheTerminalIsRawWhileStartedAndAsFoundAfterwards) {
  termios modes{};
  ASSERT_EQ(tcgetattr(slave_, &modes), 0);
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(modes.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
  EXPECT_EQ(modes.c_oflag & OPOST, 0u);
  EXPECT_EQ(modes.c_cc[VMIN], 1);
  session_.Close();
  ASSERT_EQ(tcgetattr(slave_, &modes), 0);
  EXPECT_EQ(modes.c_lflag, found_.c_lflag);
  EXPECT_EQ(modes.c_iflag, found_.c_iflag);
  EXPECT_EQ(modes.c_oflag, found_.c_oflag);
}

} // namespace
