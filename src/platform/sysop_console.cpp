// Which terminal is the sysop console, and the console's life: attached at start-up, drawn
// before every wait, handed to the sysop's shell and back, put back at every end.
#include "platform/sysop_console.h"

#include "platform/console_draw.h"
#include "platform/console_keyboard.h"
#include "platform/console_terminal.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/process.h"
#include "platform/video_memory.h"
#include "platform/wait.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr const char *kDefaultTermType = "xterm-256color";

// A console that gave the call to a later one, waiting to get it back.
struct EarlierConsole {
  int fd;
  std::string termType;
  ConsoleHolder *holder;
};

struct SysopConsole {
  int fd = -1;
  std::string termType;
  ConsoleHolder *holder = nullptr; // nullptr: the run's own terminal or HATCHWAY_CONSOLE
  std::vector<EarlierConsole> earlier;
  bool suspended = false;
  bool allowed = true;
  ConsoleTerminal terminal;
  ConsoleDrawing drawing;
  ConsoleKeyboard keyboard;
};

SysopConsole &TheConsole() {
  static SysopConsole console;
  return console;
}

std::string OrDefault(std::string termType) {
  return termType.empty() ? kDefaultTermType : termType;
}

// A LOCAL run: the terminal the sysop started the door in, opened anew so that nothing this
// program changes on it reaches the descriptors the shell handed over.
int OpenOwnTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return -1;
  const char *name = ttyname(STDOUT_FILENO);
  return name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
}

// A remote call: only the terminal the setting names, and never the caller's line, whether the
// line is the BBS's standard input and output or a serial device.
int OpenNamedConsole() {
  const std::string path = GetEnv("HATCHWAY_CONSOLE");
  if (path.empty())
    return -1;
  // Not blocking on open: a serial port without carrier would hold the call here for ever.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return -1;
  if (!isatty(fd) || IsCallerLineFd(fd) || SameFile(fd, STDIN_FILENO) ||
      SameFile(fd, STDOUT_FILENO)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

void ConsoleBeep() { TheConsole().terminal.Beep(); }

// The console's terminal in the door's modes, or false when curses cannot run on it. A sysop's
// own terminal of a type this machine does not describe is still most likely to understand
// xterm; so is an attaching client's. A console type named in the setting is taken as meant.
bool OpenTerminal(int fd, std::string &termType, bool mayFallBack, bool alternateScreen) {
  SysopConsole &console = TheConsole();
  if (console.terminal.Open(fd, termType, alternateScreen))
    return true;
  if (!mayFallBack || termType == kDefaultTermType)
    return false;
  termType = kDefaultTermType;
  return console.terminal.Open(fd, termType, alternateScreen);
}

bool StartConsole(int fd, std::string termType, ConsoleHolder *holder, bool mayFallBack) {
  SysopConsole &console = TheConsole();
  if (!OpenTerminal(fd, termType, mayFallBack, holder == nullptr))
    return false;
  console.fd = fd;
  console.termType = termType;
  console.holder = holder;
  console.suspended = false;
  console.drawing.Start();
  console.keyboard.Attach(fd);
  SetKeyboard(&console.keyboard);
  SetBeepHook(&ConsoleBeep);
  SetBeforeBlockHook(&RefreshSysopConsole);
  AddEndHook(&DetachSysopConsole);
  RefreshSysopConsole();
  return true;
}

// The active console's terminal put back as found; its descriptor stays open.
void StopConsole() {
  SysopConsole &console = TheConsole();
  SetBeforeBlockHook(nullptr);
  SetBeepHook(nullptr);
  if (&Keyboard() == &console.keyboard)
    SetKeyboard(nullptr);
  console.keyboard.Attach(-1);
  console.terminal.Close();
  console.fd = -1;
  console.termType.clear();
  console.holder = nullptr;
  console.suspended = false;
}

void TellTakenOver(const EarlierConsole &earlier) {
  if (earlier.holder != nullptr) {
    earlier.holder->TakenOver();
    return;
  }
  static const char notice[] = "\r\nAnother sysop console has taken this call; it comes back "
                               "here when that one detaches.\r\n";
  [[maybe_unused]] ssize_t n = write(earlier.fd, notice, sizeof notice - 1);
}

// The latest earlier console that can still run gets the call; one that cannot is let go.
void GiveBackToEarlier() {
  SysopConsole &console = TheConsole();
  while (!console.earlier.empty()) {
    EarlierConsole next = console.earlier.back();
    console.earlier.pop_back();
    if (StartConsole(next.fd, next.termType, next.holder, false)) {
      if (next.holder != nullptr)
        next.holder->GivenBack();
      return;
    }
    if (next.holder == nullptr)
      close(next.fd);
  }
}

} // namespace

bool AttachSysopConsole(bool localRun) {
  SysopConsole &console = TheConsole();
  if (console.fd >= 0)
    return true;
  if (!console.allowed)
    return false;
  const int fd = localRun ? OpenOwnTerminal() : OpenNamedConsole();
  if (fd < 0)
    return false;
  const std::string termType =
      OrDefault(localRun ? GetEnv("TERM") : GetEnv("HATCHWAY_CONSOLE_TERM"));
  if (!StartConsole(fd, termType, nullptr, localRun)) {
    close(fd);
    return false;
  }
  return true;
}

bool TakeOverSysopConsole(int fd, const std::string &termType, ConsoleHolder *holder) {
  SysopConsole &console = TheConsole();
  if (console.suspended)
    return false; // the sysop's shell has the terminal
  const bool hadOne = console.fd >= 0;
  const EarlierConsole previous{console.fd, console.termType, console.holder};
  if (hadOne)
    StopConsole();
  if (!StartConsole(fd, OrDefault(termType), holder, true)) {
    if (hadOne)
      StartConsole(previous.fd, previous.termType, previous.holder, false);
    return false;
  }
  if (hadOne) {
    console.earlier.push_back(previous);
    TellTakenOver(previous);
  }
  return true;
}

void ReleaseSysopConsole(ConsoleHolder *holder) {
  SysopConsole &console = TheConsole();
  if (console.fd >= 0 && console.holder == holder) {
    StopConsole();
    GiveBackToEarlier();
    return;
  }
  std::erase_if(console.earlier, [&](const EarlierConsole &e) { return e.holder == holder; });
}

ConsoleHolder *ActiveConsoleHolder() { return TheConsole().holder; }

// The end of the call: every console lets go of its terminal, and whoever attached is told.
void DetachSysopConsole() {
  SysopConsole &console = TheConsole();
  std::vector<EarlierConsole> all = std::move(console.earlier);
  console.earlier.clear();
  if (console.fd >= 0) {
    RefreshSysopConsole(); // the end of call's messages are the last picture
    all.push_back({console.fd, console.termType, console.holder});
    StopConsole();
  }
  for (const EarlierConsole &each : all) {
    if (each.holder != nullptr)
      each.holder->CallEnded();
    else
      close(each.fd);
  }
}

bool SysopConsoleAttached() { return TheConsole().fd >= 0; }

void RefreshSysopConsole() {
  SysopConsole &console = TheConsole();
  if (console.fd < 0 || console.suspended)
    return;
  if (console.terminal.FollowSize())
    console.drawing.Invalidate();
  console.drawing.Draw(Video());
}

int SysopConsoleFd() { return TheConsole().fd; }
std::string SysopConsoleTermType() { return TheConsole().termType; }

void SuspendSysopConsole() {
  SysopConsole &console = TheConsole();
  if (console.fd < 0 || console.suspended)
    return;
  console.keyboard.SetPaused(true);
  console.terminal.Suspend();
  console.suspended = true;
}

void ResumeSysopConsole() {
  SysopConsole &console = TheConsole();
  if (console.fd < 0 || !console.suspended)
    return;
  console.terminal.Resume();
  console.suspended = false;
  console.keyboard.SetPaused(false);
  console.drawing.Invalidate();
  RefreshSysopConsole();
}

bool SysopShellRunning() { return TheConsole().suspended; }

void SetSysopConsoleAllowed(bool allowed) { TheConsole().allowed = allowed; }
bool SysopConsolesAllowed() { return TheConsole().allowed; }

} // namespace platform
