#include "support/sysop_terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace testsupport {

SysopTerminal::SysopTerminal() {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
  reader_ = std::thread([this] { ReadAll(); });
}

SysopTerminal::~SysopTerminal() {
  stop_ = true;
  reader_.join();
  close(master_);
  close(slave_);
}

std::string SysopTerminal::Name() const { return ttyname(slave_); }

void SysopTerminal::Type(const std::string &bytes) const {
  EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

bool SysopTerminal::WaitFor(const std::string &text) {
  std::unique_lock lock(mutex_);
  return drawn_.wait_for(lock, std::chrono::seconds(20),
                         [&] { return output_.find(text) != std::string::npos; });
}

// Polls with a short timeout only so that the destructor's stop is seen.
void SysopTerminal::ReadAll() {
  while (!stop_) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 100) != 1)
      continue;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0)
      continue;
    std::lock_guard lock(mutex_);
    output_.append(buf, static_cast<size_t>(n));
    drawn_.notify_all();
  }
}

} // namespace testsupport
