#include "platform/line_descriptor.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL | POLLRDHUP;

} // namespace

long NothingOrGone(long n) {
  if (n >= 0)
    return n;
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
    return 0;
  return -1; // EPIPE, ECONNRESET, EIO after a hang-up, ...
}

void DescriptorLine::SetDescriptorsInUse(int inFd, int outFd, bool outIsSocket,
                                         bool waitSeesHangUp) {
  in_ = inFd;
  out_ = outFd;
  outIsSocket_ = outIsSocket;
  waitSeesHangUp_ = waitSeesHangUp;
}

// A caller's half-close shows only to POLLRDHUP; the wait asks for it so that its answer is
// what a probe of the carrier would have found.
short DescriptorLine::WaitEvents() const { return short(POLLIN | POLLRDHUP); }

void DescriptorLine::OnPolled(short revents) {
  if ((revents & kHangUp) != 0)
    NoteCarrierInDoubt();
  else if (waitSeesHangUp_)
    NoteCarrierSeen();
}

int DescriptorLine::WaitFd() const {
  // With the buffer full the descriptor is not read (the caller is held back), so it must not
  // wake the wait either; the waiting bytes already do.
  if (!IsOpen() || Lost() || ReceiveRoom() == 0)
    return -1;
  return in_;
}

long DescriptorLine::ReadSome(uint8_t *into, size_t max) {
  ssize_t n = read(in_, into, max);
  if (n == 0)
    return -1; // end of file: the caller is gone
  return NothingOrGone(n);
}

long DescriptorLine::WriteSome(const uint8_t *from, size_t length) {
  ssize_t n = outIsSocket_ ? send(out_, from, length, MSG_NOSIGNAL | MSG_DONTWAIT)
                           : write(out_, from, length);
  return NothingOrGone(n);
}

// The same poll says whether input is waiting, so the read that usually follows can be spared.
bool DescriptorLine::ProbeCarrier() {
  pollfd fds[2] = {{in_, short(POLLIN | POLLRDHUP), 0}, {out_, 0, 0}};
  const nfds_t count = in_ == out_ ? 1 : 2;
  const int ready = poll(fds, count, 0);
  if (ready < 0)
    return true;
  for (nfds_t i = 0; i < count; ++i)
    if (fds[i].revents & kHangUp)
      return false;
  if (ready == 0)
    NoteNothingWaiting();
  return true;
}

void DescriptorLine::WaitForProgress(int64_t deadlineMicros, bool wantRoom) {
  // Input is watched only when it would be read (room left, or looking for the XON); else a
  // readable descriptor would wake this wait again and again. Hang-ups always wake it.
  const short input = (ReceiveRoom() > 0 || Paused()) ? short(POLLIN | POLLRDHUP) : POLLRDHUP;
  const short output = wantRoom ? POLLOUT : 0;
  pollfd fds[2];
  size_t count = 0;
  if (in_ == out_) {
    fds[count++] = {in_, short(input | output), 0};
  } else {
    fds[count++] = {in_, input, 0};
    fds[count++] = {out_, output, 0};
  }
  if (WaitForDescriptors(fds, count, deadlineMicros) > 0 && waitSeesHangUp_)
    NoteProgressPoll(short(fds[0].revents | (count > 1 ? fds[1].revents : 0)),
                     (input & POLLIN) != 0);
}

// A send's poll for room on one file or socket tells what a probe would: the carrier tests and
// XOFF reads of the next round of the send are spared unless it saw a hang-up or input.
void DescriptorLine::NoteProgressPoll(short revents, bool inputWatched) {
  if ((revents & kHangUp) != 0) {
    NoteCarrierInDoubt();
    return;
  }
  NoteCarrierSeen();
  if ((revents & POLLIN) != 0)
    NoteInputWaiting();
  else if (inputWatched)
    NoteNothingWaiting();
}

void MakeRawInputOutput(termios &t) {
  t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                         IXOFF | IXANY | IMAXBEL);
  t.c_oflag &= ~tcflag_t(OPOST);
  t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cc[VMIN] = 1; // with O_NONBLOCK an empty read then fails with EAGAIN instead of giving 0
  t.c_cc[VTIME] = 0;
}

} // namespace platform
