/*
 * Moves the terminal's bytes into the key decoder. ReadKey, Flush and InputReady first poll with a
 * zero timeout, so each also covers bytes that came since the last wait; paused or gone, they read
 * nothing.
 */
#include "platform/console_keyboard.h"

#include "platform/clock.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace platform {

void ConsoleKeyboard::Attach(int fd) {
  fd_ = fd;
  paused_ = gone_ = false;
  decoder_.Clear();
}

void ConsoleKeyboard::SetPaused(bool paused) {
  paused_ = paused;
  // A sequence cut off by the pause must not join bytes that come after it.
  decoder_.Clear();
}

int ConsoleKeyboard::WaitFd() const { return paused_ || gone_ ? -1 : fd_; }

std::string ConsoleKeyboard::ReadKey() {
  ReadWaiting();
  return decoder_.Next(CurrentClock().MonotonicMicros());
}

void ConsoleKeyboard::Flush() {
  ReadWaiting();
  decoder_.Clear();
}

bool ConsoleKeyboard::InputReady() {
  ReadWaiting();
  return decoder_.Ready(CurrentClock().MonotonicMicros());
}

int64_t ConsoleKeyboard::NextDeadline() { return decoder_.Deadline(); }

void ConsoleKeyboard::OnReadable(short revents) {
  // POLLIN together with POLLHUP still reads, so keys typed before the hangup are kept.
  if ((revents & POLLIN) == 0 && (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    // A closed terminal stays readable for ever; polling it on would never sleep again.
    gone_ = true;
    return;
  }
  uint8_t bytes[256];
  const ssize_t n = read(fd_, bytes, sizeof bytes);
  // EINTR and EAGAIN change nothing; end of file or another error stops reading until the next
  // Attach.
  if (n > 0)
    decoder_.Feed({reinterpret_cast<const char *>(bytes), static_cast<size_t>(n)},
                  CurrentClock().MonotonicMicros());
  else if (n == 0 || (errno != EINTR && errno != EAGAIN))
    gone_ = true;
}

void ConsoleKeyboard::ReadWaiting() {
  const int fd = WaitFd();
  if (fd < 0)
    return;
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) == 1)
    OnReadable(p.revents);
}

} // namespace platform
