/*
 * Holds both sides of a pseudo-terminal and drains the master into output_ on a background thread.
 * The mutex guards output_ between that thread and WaitFor, which sleeps on drawn_ and is notified
 * after each append. The destructor stops the thread through a pipe and joins it before closing
 * the descriptors, because the reader still polls two of them until then.
 */
#include "support/sysop_terminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace testsupport {

SysopTerminal::SysopTerminal() {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
  // Taken before the test can hand out the slave's name, as the baseline for TermiosAsFound.
  tcgetattr(slave_, &found_);
  int stop[2] = {-1, -1};
  EXPECT_EQ(pipe2(stop, O_CLOEXEC), 0);
  stopRead_ = stop[0];
  stopWrite_ = stop[1];
  // Started last, since the thread polls master_ and stopRead_ as soon as it runs.
  reader_ = std::thread([this] { ReadAll(); });
}

SysopTerminal::~SysopTerminal() {
  const char stop = 1;
  EXPECT_EQ(write(stopWrite_, &stop, 1), 1);
  reader_.join();
  for (int fd : {master_, slave_, stopRead_, stopWrite_})
    close(fd);
}

std::string SysopTerminal::Name() const { return ttyname(slave_); }

void SysopTerminal::Type(const std::string &bytes) const {
  EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// An empty `after` is found at position 0, so the whole output is searched.
bool SysopTerminal::WaitFor(const std::string &text) { return WaitFor(text, ""); }

bool SysopTerminal::WaitFor(const std::string &text, const std::string &after) {
  std::unique_lock lock(mutex_);
  return drawn_.wait_for(lock, std::chrono::seconds(20), [&] {
    // The search resumes past the end of `after`: with a two-byte `after` found at 10, `text` must
    // begin at 12 or later.
    const size_t from = output_.find(after);
    return from != std::string::npos &&
           output_.find(text, from + after.size()) != std::string::npos;
  });
}

bool SysopTerminal::TermiosAsFound() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now.c_iflag == found_.c_iflag && now.c_oflag == found_.c_oflag &&
         now.c_lflag == found_.c_lflag && now.c_cflag == found_.c_cflag;
}

// Blocks until the door draws or the destructor asks it to stop; a terminal that can no longer
// be read ends the reading rather than waking it over and over.
void SysopTerminal::ReadAll() {
  for (;;) {
    pollfd p[2] = {{master_, POLLIN, 0}, {stopRead_, POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    // A stop request wins over waiting output, which is then left unread.
    if (p[1].revents != 0 || (p[0].revents & POLLIN) == 0)
      return;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno == EINTR)
        continue;
      return;
    }
    std::lock_guard lock(mutex_);
    output_.append(buf, static_cast<size_t>(n));
    drawn_.notify_all();
  }
}

} // namespace testsupport
