#include "platform/console_client.h"

#include "platform/control_message.h"
#include "platform/interactive_shell.h"
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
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

constexpr unsigned char kDefaultDetachKey = 0x1d;    // Ctrl-]
constexpr int kAttachAnswerMillis = 10'000;          // a door busy in a pause still answers
constexpr int kLastPictureMillis = 2'000;            // the end of call's last bytes

int signalPipe[2] = {-1, -1};

void OnSignal(int sig) {
  const char byte = static_cast<char>(sig);
  [[maybe_unused]] ssize_t n = write(signalPipe[1], &byte, 1);
}

void Say(const std::string &text) {
  [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
}

bool WriteAll(int fd, const char *data, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

std::string Capability(const char *name) {
  const char *value = tigetstr(const_cast<char *>(name));
  return value != nullptr && value != reinterpret_cast<const char *>(-1) ? value : "";
}

// What puts the sysop's terminal back: its modes as found, then plain colours and a visible
// cursor in its own type's words (the door drew with attributes the client cannot know).
class OwnTerminal {
public:
  OwnTerminal() {
    found_ = tcgetattr(STDIN_FILENO, &modes_) == 0;
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK)
      return;
    for (const char *name : {"sgr0", "cnorm"})
      reset_ += Capability(name);
    clear_ = Capability("clear");
    leave_ = Capability("rmcup");
  }
  bool IsTerminal() const { return found_; }
  void Clear() const { Say(clear_); }
  void Raw() const {
    termios raw = modes_;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  void PutBack() const {
    Say(reset_);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &modes_);
  }
  // The door's curses screen is on the terminal's alternate screen; when the door cannot give
  // it back itself (a detach, a door gone), the client does.
  void LeaveDoorScreen() const { Say(leave_); }

private:
  termios modes_{};
  bool found_ = false;
  std::string reset_;
  std::string clear_;
  std::string leave_;
};

winsize OwnSize() {
  winsize size{};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    size = winsize{25, 80, 0, 0};
  return size;
}

void SendSize(int connection) {
  const winsize size = OwnSize();
  SendControl(connection, {"size", std::to_string(size.ws_row), std::to_string(size.ws_col)});
}

// While attached the keyboard's signal keys are the door's keys, and a size change is news for
// the door; SIGHUP and SIGTERM end the attach with the terminal put back.
void CatchSignals() {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    signalPipe[0] = signalPipe[1] = -1;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE})
    sigaction(sig, &ignore, nullptr);
  struct sigaction catcher {};
  catcher.sa_handler = OnSignal;
  sigemptyset(&catcher.sa_mask);
  catcher.sa_flags = SA_RESTART;
  for (int sig : {SIGWINCH, SIGHUP, SIGTERM})
    sigaction(sig, &catcher, nullptr);
}

struct Relay {
  int connection;
  int master;
  int node;
  unsigned char detachKey;
  const OwnTerminal &terminal;
  bool onDoorScreen = true; // false while another console has the call
  std::string droppedAfter; // the seconds the door gave a terminal that took nothing
};

// The rest of what the door drew, up to the moment it closed its side.
void DrainLastPicture(int master) {
  char buffer[4096];
  pollfd p{master, POLLIN, 0};
  while (poll(&p, 1, kLastPictureMillis) > 0) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0)
      return;
    WriteAll(STDOUT_FILENO, buffer, static_cast<size_t>(n));
  }
}

// F5: the shell on the sysop's own terminal, as the sysop, with its own job control.
void RunShellHere(const Relay &relay) {
  relay.terminal.PutBack();
  relay.terminal.Clear();
  RunInteractiveShell(STDIN_FILENO, GetEnv("TERM"));
  relay.terminal.Raw();
  SendControl(relay.connection, {"shell-done"});
}

// The door has already given the alternate screen back when it says so.
void TellTakenOver(Relay &relay) {
  relay.onDoorScreen = false;
  Say("\r\n\r\n[another console has taken the call on node " + std::to_string(relay.node) +
      "; it comes back here when that one detaches]\r\n");
}

enum class Outcome { Going, Detached, Ended, DoorGone, Dropped };

// One message from the door.
Outcome Serve(Relay &relay, const ControlWords &words) {
  if (words[0] == "ended") {
    DrainLastPicture(relay.master);
    return Outcome::Ended;
  }
  if (words[0] == "dropped") {
    relay.droppedAfter = words.size() > 1 ? words[1] : "";
    return Outcome::Dropped;
  }
  if (words[0] == "shell")
    RunShellHere(relay);
  else if (words[0] == "back")
    relay.onDoorScreen = true;
  else if (words[0] == "taken")
    TellTakenOver(relay);
  return Outcome::Going;
}

// The sysop's keys to the door, up to the detach key.
Outcome ForwardKeys(const Relay &relay) {
  char buffer[1024];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0)
    return n < 0 && errno == EINTR ? Outcome::Going : Outcome::Detached;
  const void *key = std::memchr(buffer, relay.detachKey, static_cast<size_t>(n));
  const size_t keep = key ? static_cast<size_t>(static_cast<const char *>(key) - buffer)
                          : static_cast<size_t>(n);
  WriteAll(relay.master, buffer, keep);
  return key ? Outcome::Detached : Outcome::Going;
}

// False once the door has closed its side: the connection then says whether the call ended.
bool ForwardPicture(const Relay &relay) {
  char buffer[4096];
  const ssize_t n = read(relay.master, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR)
    return true;
  if (n <= 0)
    return false;
  WriteAll(STDOUT_FILENO, buffer, static_cast<size_t>(n));
  return true;
}

Outcome TakeSignal(const Relay &relay) {
  char sig = 0;
  while (read(signalPipe[0], &sig, 1) == 1)
    if (sig != SIGWINCH)
      return Outcome::Detached;
  SendSize(relay.connection);
  return Outcome::Going;
}

Outcome TakeMessages(Relay &relay) {
  ControlWords words;
  for (;;) {
    const ControlRead read = ReceiveControl(relay.connection, words);
    if (read == ControlRead::Nothing)
      return Outcome::Going;
    if (read == ControlRead::Closed)
      return Outcome::DoorGone;
    const Outcome outcome = Serve(relay, words);
    if (outcome != Outcome::Going)
      return outcome;
  }
}

Outcome RelayUntilDone(Relay &relay) {
  bool pictureOpen = true;
  for (;;) {
    pollfd fds[4] = {{STDIN_FILENO, POLLIN, 0},
                     {pictureOpen ? relay.master : -1, POLLIN, 0},
                     {relay.connection, POLLIN, 0},
                     {signalPipe[0], POLLIN, 0}};
    if (poll(fds, 4, -1) < 0) {
      if (errno == EINTR)
        continue;
      return Outcome::DoorGone;
    }
    Outcome outcome = Outcome::Going;
    // The door's messages first: an end of call must not be taken for a door that went away.
    if (fds[2].revents != 0)
      outcome = TakeMessages(relay);
    if (outcome == Outcome::Going && fds[1].revents != 0)
      pictureOpen = ForwardPicture(relay);
    if (outcome == Outcome::Going && fds[0].revents != 0)
      outcome = ForwardKeys(relay);
    if (outcome == Outcome::Going && fds[3].revents != 0)
      outcome = TakeSignal(relay);
    if (outcome != Outcome::Going)
      return outcome;
  }
}

// The door's answer to the attach: its master, or the reason it refused.
int AwaitAttach(int connection, std::string &refusal) {
  ControlWords words;
  int master = -1;
  const ControlRead read = ReceiveControlWithin(connection, kAttachAnswerMillis, words, &master);
  if (read == ControlRead::Message && words[0] == "attached" && master >= 0)
    return master;
  if (master >= 0)
    close(master);
  if (read == ControlRead::Message && words[0] == "refused" && words.size() > 1)
    refusal = words[1];
  else
    refusal = read == ControlRead::Nothing ? "the door does not answer" : "the door refused";
  return -1;
}

} // namespace

unsigned char DetachKey() {
  const std::string key = GetEnv("HATCHWAY_DETACH_KEY");
  if (key.size() == 1)
    return static_cast<unsigned char>(key[0]);
  if (key.size() == 2 && key[0] == '^' && key[1] >= '?' && key[1] <= '_')
    return static_cast<unsigned char>(key[1] ^ 0x40);
  if (key.size() == 2 && key[0] == '^' && key[1] >= 'a' && key[1] <= 'z')
    return static_cast<unsigned char>(key[1] - 'a' + 1);
  return kDefaultDetachKey;
}

int RunAttachedConsole(int connection, int node) {
  const OwnTerminal terminal;
  if (!terminal.IsTerminal()) {
    std::fprintf(stderr, "--console: attaching needs a terminal on standard input\n");
    close(connection);
    return 1;
  }
  const char *term = std::getenv("TERM");
  const winsize size = OwnSize();
  SendControl(connection, {"attach", term && *term ? term : "xterm-256color",
                           std::to_string(size.ws_row), std::to_string(size.ws_col)});
  std::string refusal;
  const int master = AwaitAttach(connection, refusal);
  if (master < 0) {
    std::fprintf(stderr, "--console: node %d: %s\n", node, refusal.c_str());
    close(connection);
    return 1;
  }
  CatchSignals();
  terminal.Raw();
  Relay relay{connection, master, node, DetachKey(), terminal, true, {}};
  const Outcome outcome = RelayUntilDone(relay);
  close(master);
  close(connection);
  if (outcome != Outcome::Ended && relay.onDoorScreen)
    terminal.LeaveDoorScreen();
  terminal.PutBack();
  const std::string on = "node " + std::to_string(node);
  if (outcome == Outcome::Ended)
    Say("\r\nThe call on " + on + " has ended.\r\n");
  else if (outcome == Outcome::Detached)
    Say("\r\n[detached from " + on + "; the call goes on]\r\n");
  else if (outcome == Outcome::Dropped)
    Say("\r\n[" + on + " let this console go: it took nothing for " + relay.droppedAfter +
        " seconds; the call goes on]\r\n");
  else
    Say("\r\n[the door on " + on + " has gone away]\r\n");
  return outcome == Outcome::DoorGone || outcome == Outcome::Dropped ? 1 : 0;
}

} // namespace platform
