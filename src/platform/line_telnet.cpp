/*
 * Carries the door's bytes over a telnet socket: ReadSome passes what arrives through the filter,
 * WriteSome escapes what leaves. Either may also send what is owed through SendOwed, since a short
 * send can leave protocol bytes behind. The state for that belongs to the connection, so it lasts
 * over Close and Open until Release or another descriptor.
 */
#include "platform/line_telnet.h"

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>

namespace platform {

namespace {

constexpr size_t kSendChunk = 1024;

} // namespace

TelnetSocketLine &TelnetSocket() {
  static TelnetSocketLine line;
  return line;
}

void TelnetSocketLine::Open(int fd) {
  Close();
  // The number alone decides whether this is the same connection; after Release it is -1, so even
  // the same socket starts afresh.
  if (fd != fd_) {
    fd_ = fd;
    filter_ = TelnetFilter{};
    secondIacOwed_ = false;
    hungUp_ = false;
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0)
      fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
  SetDescriptorsInUse(fd_, fd_, true, true);
  RememberCallerLine(fd_, fd_);
  MarkOpened();
  if (hungUp_)
    MarkLost();
}

void TelnetSocketLine::Close() {
  if (IsOpen())
    MarkClosed();
}

void TelnetSocketLine::Release() {
  Close();
  fd_ = -1; // forgotten, not closed: the next open starts afresh
}

void TelnetSocketLine::SetDtr(bool on) {
  if (on || !IsOpen())
    return;
  shutdown(fd_, SHUT_RDWR);
  hungUp_ = true;
  MarkLost();
}

long TelnetSocketLine::SendNow(const uint8_t *bytes, size_t length) {
  // The flags act on this call alone: no waiting although the socket may be blocking, and an error
  // instead of SIGPIPE when the peer is gone.
  return NothingOrGone(send(fd_, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT));
}

int TelnetSocketLine::SendOwed() {
  // This byte must come first, or the client would read whatever followed the lone 255 as a telnet
  // command.
  if (secondIacOwed_) {
    const uint8_t iac = telnet::kIac;
    const long n = SendNow(&iac, 1);
    if (n <= 0)
      return n < 0 ? -1 : 0;
    secondIacOwed_ = false;
  }
  const std::string &owed = filter_.Owed();
  if (owed.empty())
    return 1;
  const long n = SendNow(reinterpret_cast<const uint8_t *>(owed.data()), owed.size());
  if (n < 0)
    return -1;
  filter_.Sent(static_cast<size_t>(n));
  return filter_.Owed().empty() ? 1 : 0;
}

long TelnetSocketLine::ReadSome(uint8_t *into, size_t max) {
  const ssize_t n = recv(fd_, into, max, MSG_DONTWAIT);
  if (n == 0)
    return -1; // end of file: the caller is gone
  const long got = NothingOrGone(n);
  if (got <= 0)
    return got;
  const size_t data = filter_.Decode(into, static_cast<size_t>(got), into);
  // Answers go at once, unless the door's own send is half way through a doubled 255.
  if (!secondIacOwed_ && SendOwed() < 0)
    return -1;
  return static_cast<long>(data);
}

long TelnetSocketLine::WriteSome(const uint8_t *from, size_t length) {
  const bool pairWasCut = secondIacOwed_;
  const int owed = SendOwed();
  if (owed < 0)
    return -1;
  // The 255 whose pair is now complete is the byte the kit sends again.
  if (pairWasCut && !secondIacOwed_ && length > 0 && from[0] == telnet::kIac)
    return 1;
  if (owed == 0)
    return 0;
  const std::string chunk(reinterpret_cast<const char *>(from), std::min(length, kSendChunk));
  const std::string wire = TelnetEscape(chunk);
  const long sent = SendNow(reinterpret_cast<const uint8_t *>(wire.data()), wire.size());
  if (sent <= 0)
    return sent;
  // How many of the door's bytes went out whole.
  size_t consumed = 0, position = 0;
  for (char c : chunk) {
    const size_t width = static_cast<uint8_t>(c) == telnet::kIac ? 2 : 1;
    if (position + width > static_cast<size_t>(sent)) {
      // The count relies on only a 255 growing, to two bytes. For A, 255, B the wire is four
      // bytes: with 2 sent, A is counted, the 255 is cut and the flag set; with 1 sent, the cut
      // falls before the 255 and nothing is owed.
      secondIacOwed_ = position + 1 == static_cast<size_t>(sent);
      break;
    }
    position += width;
    ++consumed;
  }
  return static_cast<long>(consumed);
}

} // namespace platform
