/*
 * Runs the door's connection over two descriptors that are already open. Hold checks them, records
 * their flags and termios, then makes them non-blocking and a terminal raw; Open needs that done
 * once, because Close leaves the setup standing. Release undoes it through PutBackTerminal, which
 * is also registered for fatal signals and so works from the file-level record, not from the
 * object. A hang-up made by SetDtr outlasts Close and Release, until SetDescriptors is given a
 * pair.
 */
#include "platform/line_stdio.h"

#include "platform/fatal_signals.h"
#include "platform/process.h"

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// What opening changed, kept where a signal handler can put it back.
struct Saved {
  int inFd = -1;
  int outFd = -1;
  int inFlags = 0;
  int outFlags = 0;
  bool flagsChanged = false;
  bool termiosChanged = false;
  termios found{};
};
Saved saved;

// Async-signal-safe: tcsetattr and fcntl only.
void PutBackTerminal() {
  if (saved.termiosChanged)
    tcsetattr(saved.inFd, TCSANOW, &saved.found);
  if (saved.flagsChanged) {
    fcntl(saved.inFd, F_SETFL, saved.inFlags);
    fcntl(saved.outFd, F_SETFL, saved.outFlags);
  }
  // With both marks cleared a second call does nothing, so Release and the signal put-back can
  // both come here.
  saved.termiosChanged = saved.flagsChanged = false;
}

bool CanRead(int flags) { return (flags & O_ACCMODE) == O_RDONLY || (flags & O_ACCMODE) == O_RDWR; }
bool CanWrite(int flags) {
  return (flags & O_ACCMODE) == O_WRONLY || (flags & O_ACCMODE) == O_RDWR;
}

bool IsSocket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// Only a terminal has attributes to read (what isatty asks too).
void MakeInputRaw(int fd) {
  if (tcgetattr(fd, &saved.found) != 0)
    return;
  termios raw = saved.found;
  MakeRawInputOutput(raw);
  raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  saved.termiosChanged = tcsetattr(fd, TCSANOW, &raw) == 0;
}

} // namespace

StandardIoLine &StandardIo() {
  static StandardIoLine line;
  return line;
}

void StandardIoLine::SetDescriptors(int inFd, int outFd) {
  if (IsOpen())
    return;
  // The old pair is put back and no longer held, so the next Open runs Hold on the new one.
  Release();
  inFd_ = inFd;
  outFd_ = outFd;
  hungUp_ = false;
}

bool StandardIoLine::Hold() {
  // Both are read before either is changed: if the two share one open file description, a later
  // read would record O_NONBLOCK as found.
  const int inFlags = fcntl(inFd_, F_GETFL);
  const int outFlags = fcntl(outFd_, F_GETFL);
  if (inFlags < 0 || outFlags < 0 || !CanRead(inFlags) || !CanWrite(outFlags))
    return false;
  saved = Saved{inFd_, outFd_, inFlags, outFlags, true, false, {}};
  fcntl(inFd_, F_SETFL, inFlags | O_NONBLOCK);
  fcntl(outFd_, F_SETFL, outFlags | O_NONBLOCK);
  MakeInputRaw(inFd_);
  if (saved.termiosChanged)
    AddFatalSignalPutBack(PutBackTerminal);
  held_ = true;
  return true;
}

int32_t StandardIoLine::Open() {
  Close();
  if (!held_ && !Hold())
    return 0;
  const CallerLineFiles files = RememberCallerLine(inFd_, outFd_);
  SetDescriptorsInUse(inFd_, outFd_, files.outIsSocket, inFd_ == outFd_ || files.oneFile);
  MarkOpened();
  // After a hang-up the open still answers kDriverAnswered, but the line is lost from the start.
  if (hungUp_)
    MarkLost();
  return kDriverAnswered;
}

void StandardIoLine::Close() {
  if (IsOpen())
    MarkClosed();
}

void StandardIoLine::Release() {
  Close();
  if (!held_)
    return;
  PutBackTerminal();
  held_ = false;
}

void StandardIoLine::SetDtr(bool on) {
  if (on || !IsOpen())
    return;
  // The hang-up the BBS sees: a socket is shut down, so the peer gets its end of file.
  if (IsSocket(outFd_))
    shutdown(outFd_, SHUT_RDWR);
  if (inFd_ != outFd_ && IsSocket(inFd_))
    shutdown(inFd_, SHUT_RDWR);
  hungUp_ = true;
  MarkLost();
}

bool StandardIoLine::IsConnectionFd(int fd) const {
  return SameFile(fd, inFd_) || SameFile(fd, outFd_);
}

} // namespace platform
