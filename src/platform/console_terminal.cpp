#include "platform/console_terminal.h"

#include "platform/clock.h"
#include "platform/fatal_signals.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace platform {

namespace {

// What a signal handler needs to give the terminal back: kept outside the heap, written before
// any handler is installed.
struct Emergency {
  int fd = -1;
  termios found{};
  char reset[256] = {}; // leave the alternate screen, show the cursor, plain colours
  size_t resetLength = 0;
};
Emergency emergency;

// Async-signal-safe: write and tcsetattr only.
void PutBackInEmergency() {
  if (emergency.fd < 0)
    return;
  [[maybe_unused]] ssize_t n = write(emergency.fd, emergency.reset, emergency.resetLength);
  tcsetattr(emergency.fd, TCSANOW, &emergency.found);
  emergency.fd = -1;
}

void AppendCapability(const char *name) {
  const char *value = tigetstr(const_cast<char *>(name));
  if (value == nullptr || value == reinterpret_cast<const char *>(-1))
    return;
  const size_t length = std::strlen(value);
  if (emergency.resetLength + length > sizeof emergency.reset)
    return;
  std::memcpy(emergency.reset + emergency.resetLength, value, length);
  emergency.resetLength += length;
}

// The console is drawn in UTF-8 whatever locale the BBS gave the door.
void UseUtf8Locale() {
  for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
    if (std::setlocale(LC_CTYPE, name) != nullptr)
      return;
}

// The end of the process is never held up for long by a terminal that takes nothing (a pty
// nobody reads, output stopped): a second without progress and the rest is left unsaid. True
// when everything went.
bool WriteAll(int fd, const std::string &bytes) {
  constexpr int kPatienceMillis = 1000;
  size_t done = 0;
  for (;;) {
    bool full = false;
    done += WriteWithoutWaiting(fd, bytes.data() + done, bytes.size() - done, &full);
    pollfd p{fd, POLLOUT, 0};
    if (done == bytes.size() || !full || poll(&p, 1, kPatienceMillis) != 1 ||
        (p.revents & POLLOUT) == 0)
      return done == bytes.size();
  }
}

// Curses' output goes into a pipe that holds many whole frames (a full 80 x 25 frame with a
// colour change at every cell is some twenty kilobytes), so that curses itself never waits; the
// door empties it after every draw.
constexpr int kCursesPipeBytes = 1 << 20;

bool OpenCursesPipe(FILE *&stream, int &readEnd) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return false;
  fcntl(ends[1], F_SETPIPE_SZ, kCursesPipeBytes); // the default still holds a frame
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  stream = fdopen(ends[1], "w");
  if (stream == nullptr) {
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  readEnd = ends[0];
  return true;
}

FILE *StreamOn(int fd, const char *mode) {
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0)
    return nullptr;
  FILE *stream = fdopen(copy, mode);
  if (stream == nullptr)
    close(copy);
  return stream;
}

void CloseStream(FILE *&stream) {
  if (stream != nullptr)
    std::fclose(stream);
  stream = nullptr;
}

// Curses sees only its pipe, so the terminal's own modes are set here: raw keys (no echo, no
// line editing, no signal or CR/LF translation, 8 bits) and output as it is sent. Curses is told
// the same, and that it scrolls nothing: the door reads every byte and draws every cell itself.
void SetDoorModes(int fd, const termios &found) {
  termios modes = found;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ISTRIP | ICRNL | INLCR | IGNCR);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &modes);
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
}

} // namespace

size_t WriteWithoutWaiting(int fd, const char *data, size_t size, bool *full) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n == 0 || errno != EINTR)
      break;
  }
  if (full != nullptr)
    *full = done < size && (errno == EAGAIN || errno == EWOULDBLOCK);
  fcntl(fd, F_SETFL, flags);
  return done;
}

bool ConsoleTerminal::Open(int fd, const std::string &termType) {
  termios found{};
  if (screen_ != nullptr || tcgetattr(fd, &found) != 0)
    return false;
  const char *locale = std::setlocale(LC_CTYPE, nullptr);
  foundLocale_ = locale ? locale : "C";
  UseUtf8Locale();
  if (OpenCursesPipe(out_, cursesOutput_))
    in_ = StreamOn(fd, "r");
  emergency = Emergency{fd, found, {}, 0};
  // Before the curses screen exists, so that curses finds the signals taken and adds no
  // handlers of its own (they would end the program from inside the handler).
  AddFatalSignalPutBack(PutBackInEmergency);
  if (out_ != nullptr && in_ != nullptr)
    screen_ = newterm(termType.c_str(), out_, in_);
  if (screen_ == nullptr) {
    Close();
    tcsetattr(fd, TCSANOW, &found);
    return false;
  }
  fd_ = fd;
  set_term(screen_);
  SetDoorModes(fd, found);
  for (const char *name : {"rmcup", "cnorm", "sgr0"})
    AppendCapability(name);
  return true;
}

bool ConsoleTerminal::TypeKnown(const std::string &termType, int fd) {
  TERMINAL *current = cur_term;
  int error = 0;
  const bool known = setupterm(termType.c_str(), fd, &error) == OK;
  if (known)
    del_curterm(cur_term);
  set_curterm(current);
  return known;
}

void ConsoleTerminal::Close(const std::string &afterScreen) { PutBack(true, afterScreen); }

void ConsoleTerminal::Abandon() { PutBack(false, {}); }

void ConsoleTerminal::PutBack(bool patient, const std::string &afterScreen) {
  if (screen_ != nullptr) {
    endwin();
    TakeCursesOutput();
    const std::string rest = waiting_ + afterScreen; // past curses, whose output is done with
    const bool said = patient ? WriteAll(fd_, rest)
                              : WriteWithoutWaiting(fd_, rest.data(), rest.size()) == rest.size();
    delscreen(screen_);
    screen_ = nullptr;
    // Waiting for the output to drain is for a terminal that took it all.
    tcsetattr(fd_, said ? TCSADRAIN : TCSANOW, &emergency.found);
  }
  emergency.fd = -1;
  CloseStream(out_);
  CloseStream(in_);
  if (cursesOutput_ >= 0)
    close(cursesOutput_);
  cursesOutput_ = -1;
  waiting_.clear();
  hungUp_ = false;
  if (!foundLocale_.empty())
    std::setlocale(LC_CTYPE, foundLocale_.c_str());
  foundLocale_.clear();
  fd_ = -1;
}

void ConsoleTerminal::TakeCursesOutput() {
  if (cursesOutput_ < 0)
    return;
  if (waiting_.empty())
    lastTaken_ = CurrentClock().MonotonicMicros(); // the wait for the terminal starts now
  // Curses has finished writing when it returns: a read short of the buffer emptied the pipe.
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(cursesOutput_, buffer, sizeof buffer);
    if (n > 0)
      waiting_.append(buffer, static_cast<size_t>(n));
    if (n >= 0 ? static_cast<size_t>(n) < sizeof buffer : errno != EINTR)
      return;
  }
}

// A terminal that is reading gets the rest of a frame at once, for as long as it goes on taking
// bytes (a pseudo-terminal takes only a part of a whole frame before its reader has caught up);
// one that takes nothing costs no wait at all.
bool ConsoleTerminal::SendWaiting() {
  constexpr int kRoomMillis = 10;
  constexpr auto kMostPatience = std::chrono::milliseconds(50);
  if (screen_ == nullptr)
    return true;
  TakeCursesOutput();
  if (waiting_.empty())
    return true;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    bool full = false;
    const size_t taken = WriteWithoutWaiting(fd_, waiting_.data(), waiting_.size(), &full);
    hungUp_ = taken < waiting_.size() && !full;
    if (taken == 0)
      break;
    waiting_.erase(0, taken);
    lastTaken_ = CurrentClock().MonotonicMicros();
    pollfd p{fd_, POLLOUT, 0};
    if (waiting_.empty() || !full || std::chrono::steady_clock::now() - start > kMostPatience ||
        poll(&p, 1, kRoomMillis) != 1)
      break;
  }
  return waiting_.empty();
}

// The shell gets a cleared screen, not whatever the terminal showed before the door started;
// it starts once that has gone, or a second without progress has passed.
void ConsoleTerminal::Suspend() {
  if (screen_ == nullptr)
    return;
  endwin();
  const char *clear = tigetstr(const_cast<char *>("clear"));
  if (clear != nullptr && clear != reinterpret_cast<const char *>(-1)) {
    std::fputs(clear, out_);
    std::fflush(out_);
  }
  TakeCursesOutput();
  WriteAll(fd_, waiting_);
  waiting_.clear();
  tcsetattr(fd_, TCSANOW, &emergency.found);
}

// Whatever was left unsaid at the suspend, the whole picture is drawn again.
void ConsoleTerminal::Resume() {
  if (screen_ == nullptr)
    return;
  SetDoorModes(fd_, emergency.found);
  reset_prog_mode();
  clearok(curscr, TRUE);
  refresh();
  SendWaiting();
}

// A bell that comes late is noise: a terminal that is behind gets none.
void ConsoleTerminal::Beep() {
  if (screen_ == nullptr || Behind())
    return;
  beep();
  SendWaiting();
}

int ConsoleTerminal::Columns() const {
  winsize size{};
  if (screen_ == nullptr || ioctl(fd_, TIOCGWINSZ, &size) != 0)
    return 0;
  return size.ws_col;
}

bool ConsoleTerminal::FollowSize() {
  winsize size{};
  if (screen_ == nullptr || ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 ||
      size.ws_col == 0)
    return false;
  if (size.ws_row == LINES && size.ws_col == COLS)
    return false;
  resize_term(size.ws_row, size.ws_col);
  return true;
}

} // namespace platform
