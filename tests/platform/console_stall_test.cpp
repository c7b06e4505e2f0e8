// A console terminal that nobody reads never holds the door up: frames it cannot take are
// dropped, and once it takes bytes again the next draw shows the whole picture.
#include "platform/console_session.h"
#include "platform/video_memory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using platform::VideoMemory;

std::string RowText(int row, int frame) {
  return "row " + std::to_string(row) + " of frame " + std::to_string(frame);
}

void DrawFrame(VideoMemory &video, int frame) {
  for (int row = 1; row <= VideoMemory::kRows; ++row) {
    const std::string text = RowText(row, frame);
    for (int column = 1; column <= VideoMemory::kColumns; ++column) {
      const size_t at = static_cast<size_t>(column - 1);
      const char ch = at < text.size() ? text[at] : static_cast<char>('a' + (frame + column) % 26);
      video.WriteCell(row, column, static_cast<uint8_t>(ch), static_cast<uint8_t>(1 + frame % 15));
    }
  }
}

std::string Drain(int master) {
  std::string read;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0)
      read.append(buffer, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      return read;
  }
}

class UnreadConsole : public ::testing::Test {
protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    const winsize size{25, 80, 0, 0};
    ioctl(slave, TIOCSWINSZ, &size);
    session_.Take(slave, "xterm");
    ASSERT_TRUE(session_.Start());
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override {
    session_.Close();
    if (master_ >= 0)
      close(master_);
  }
  int master_ = -1;
  platform::ConsoleSession session_;
  VideoMemory video_;
};

TEST_F(UnreadConsole, FramesItCannotTakeAreDroppedAndTheNextDrawIsWhole) {
  // Far more than a pseudo-terminal holds: with writes that wait, this never returns.
  constexpr int kFrames = 300;
  for (int frame = 0; frame < kFrames; ++frame) {
    DrawFrame(video_, frame);
    session_.Draw(video_);
  }
  EXPECT_FALSE(session_.Dead()) << "a terminal is not given up on at once";

  Drain(master_);
  session_.Draw(video_); // nothing changed in the picture, but the terminal's copy is unknown
  const std::string redrawn = Drain(master_);
  EXPECT_NE(redrawn.find("\x1b[H\x1b[2J"), std::string::npos) << "drawn on a cleared screen";
  for (int row = 1; row <= VideoMemory::kRows; ++row)
    EXPECT_NE(redrawn.find(RowText(row, kFrames - 1)), std::string::npos) << "row " << row;
}

TEST_F(UnreadConsole, AConsoleThatKeepsUpIsDrawnOnlyWhereItChanged) {
  DrawFrame(video_, 0);
  session_.Draw(video_);
  Drain(master_);
  video_.WriteCell(3, 40, 'Z', 0x07);
  session_.Draw(video_);
  const std::string drawn = Drain(master_);
  EXPECT_EQ(drawn.find(RowText(1, 0)), std::string::npos) << drawn;
  EXPECT_NE(drawn.find('Z'), std::string::npos);
}

} // namespace
