#include "platform/console_terminal.h"

#include "platform/fatal_signals.h"

#include <cerrno>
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
// nobody reads, output stopped): a second without progress and the rest is left unsaid.
void WriteAll(int fd, const std::string &bytes) {
  constexpr int kPatienceMillis = 1000;
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno == EAGAIN && poll(&p, 1, kPatienceMillis) == 1)
      continue;
    break;
  }
  fcntl(fd, F_SETFL, flags);
}

// A write that takes what the terminal has room for now and no more; once a write falls short,
// the rest of the frame is dropped. It always reports everything written, so that the stream
// never enters an error state that would stop the frames after.
ssize_t WriteWithoutWaiting(void *cookie, const char *data, size_t size) {
  auto &sink = *static_cast<ConsoleTerminal::Sink *>(cookie);
  if (sink.dropping)
    return static_cast<ssize_t>(size);
  const int flags = fcntl(sink.fd, F_GETFL);
  fcntl(sink.fd, F_SETFL, flags | O_NONBLOCK);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(sink.fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      sink.lastTaken = std::chrono::steady_clock::now();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      sink.dropping = true;
      break;
    }
  }
  fcntl(sink.fd, F_SETFL, flags);
  return static_cast<ssize_t>(size);
}

FILE *StreamWithoutWaiting(ConsoleTerminal::Sink &sink) {
  cookie_io_functions_t functions{};
  functions.write = WriteWithoutWaiting;
  return fopencookie(&sink, "w", functions);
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

// Raw keys (no echo, no line editing, no signal or CR/LF translation, 8 bits) and no scrolling:
// the door reads every byte and draws every cell itself.
void SetDoorModes() {
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
}

} // namespace

bool ConsoleTerminal::Open(int fd, const std::string &termType) {
  termios found{};
  if (screen_ != nullptr || tcgetattr(fd, &found) != 0)
    return false;
  const char *locale = std::setlocale(LC_CTYPE, nullptr);
  foundLocale_ = locale ? locale : "C";
  UseUtf8Locale();
  sink_ = Sink{fd, false, std::chrono::steady_clock::now()};
  out_ = StreamWithoutWaiting(sink_);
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
  SetDoorModes();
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

void ConsoleTerminal::Close(const std::string &afterScreen) {
  if (screen_ != nullptr) {
    endwin();
    WriteAll(fd_, afterScreen); // past curses, whose output stream is done with
    delscreen(screen_);
    screen_ = nullptr;
    tcsetattr(fd_, TCSADRAIN, &emergency.found);
  }
  emergency.fd = -1;
  CloseStream(out_);
  CloseStream(in_);
  if (!foundLocale_.empty())
    std::setlocale(LC_CTYPE, foundLocale_.c_str());
  foundLocale_.clear();
  fd_ = -1;
  sink_ = Sink{};
}

bool ConsoleTerminal::TakesBytes() {
  if (!sink_.dropping)
    return true;
  pollfd p{sink_.fd, POLLOUT, 0};
  if (poll(&p, 1, 0) != 1 || (p.revents & POLLOUT) == 0)
    return false;
  sink_.dropping = false;
  sink_.lastTaken = std::chrono::steady_clock::now();
  return true;
}

bool ConsoleTerminal::StuckFor(std::chrono::steady_clock::duration bound) const {
  return sink_.dropping && std::chrono::steady_clock::now() - sink_.lastTaken > bound;
}

// The shell gets a cleared screen, not whatever the terminal showed before the door started.
void ConsoleTerminal::Suspend() {
  if (screen_ == nullptr)
    return;
  endwin();
  const char *clear = tigetstr(const_cast<char *>("clear"));
  if (clear != nullptr && clear != reinterpret_cast<const char *>(-1)) {
    std::fputs(clear, out_);
    std::fflush(out_);
  }
}

void ConsoleTerminal::Resume() {
  if (screen_ == nullptr)
    return;
  reset_prog_mode();
  clearok(curscr, TRUE);
  refresh();
}

void ConsoleTerminal::Beep() {
  if (screen_ != nullptr)
    beep();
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
