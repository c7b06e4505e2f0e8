/*
 * Builds the two ends of a connection on a socketpair, two pipes or a pty, and plays the caller on
 * one of them. On a socket or pty a side reads and writes through one descriptor, so the closing
 * code compares the two numbers first and closes it once. Reads and end checks go through one
 * bounded poll, so a silent door gives a short or empty result rather than a hang.
 */
#include "support/serial_peer.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A safety bound only: a test that works never waits this long.
constexpr int kGraceMillis = 5000;
constexpr int kShortMillis = 200;

void CloseFd(int &fd) {
  if (fd >= 0)
    close(fd);
  fd = -1;
}

// Zero stands for a timeout and for a failed poll alike, so callers only test the bits they want.
short PollOne(int fd, short events, int millis) {
  pollfd p{fd, events, 0};
  if (poll(&p, 1, millis) <= 0)
    return 0;
  return p.revents;
}

} // namespace

const char *PeerKindName(PeerKind kind) {
  switch (kind) {
  case PeerKind::Socket:
    return "socket";
  case PeerKind::Pipes:
    return "pipes";
  case PeerKind::Pty:
    return "pty";
  }
  return "?";
}

Peer::Peer(PeerKind kind) : kind_(kind) {
  int a[2], b[2];
  switch (kind) {
  case PeerKind::Socket:
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, a) != 0)
      throw std::runtime_error("socketpair");
    doorIn_ = doorOut_ = a[0];
    peerWrite_ = peerRead_ = a[1];
    break;
  case PeerKind::Pipes:
    // Pipe a carries bytes from caller to door, pipe b from door to caller.
    if (pipe2(a, O_CLOEXEC) != 0 || pipe2(b, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe");
    doorIn_ = a[0];
    peerWrite_ = a[1];
    peerRead_ = b[0];
    doorOut_ = b[1];
    break;
  case PeerKind::Pty:
    if (openpty(&a[0], &a[1], nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    peerWrite_ = peerRead_ = a[0];
    doorIn_ = doorOut_ = a[1];
    break;
  }
}

Peer::~Peer() {
  if (doorOut_ != doorIn_)
    CloseFd(doorOut_);
  CloseFd(doorIn_);
  HangUp();
}

void Peer::Write(const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(peerWrite_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR)
      throw std::runtime_error("peer write");
    if (n > 0)
      done += static_cast<size_t>(n);
  }
}

std::string Peer::Read(size_t count) {
  std::string got;
  char buf[4096];
  while (got.size() < count && (PollOne(peerRead_, POLLIN, kGraceMillis) & POLLIN)) {
    // Asks for no more than is still missing, so later bytes stay queued for the next Read.
    ssize_t n = read(peerRead_, buf, std::min(sizeof buf, count - got.size()));
    if (n <= 0)
      break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

bool Peer::Receives() { return (PollOne(peerRead_, POLLIN, kShortMillis) & POLLIN) != 0; }

bool Peer::SeesEnd() {
  short revents = PollOne(peerRead_, POLLIN, kGraceMillis);
  // A hang-up counts even with unread bytes left; without one, a byte is consumed to tell data
  // from end of file.
  if (revents & POLLHUP)
    return true;
  char byte;
  return (revents & POLLIN) && read(peerRead_, &byte, 1) <= 0;
}

void Peer::HangUp() {
  if (peerRead_ != peerWrite_)
    CloseFd(peerRead_);
  CloseFd(peerWrite_);
  // A shared descriptor was closed through peerWrite_, so its stale copy is cleared here and a
  // second HangUp, as from the destructor, does nothing.
  peerRead_ = -1;
}

void Peer::AwaitDoorInput() const { PollOne(doorIn_, POLLIN | POLLRDHUP, kGraceMillis); }
