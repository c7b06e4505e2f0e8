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

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char *kDefaultTermType = "xterm-256color";

struct SysopConsole {
  int fd = -1;
  std::string termType;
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
  std::string termType = OrDefault(localRun ? GetEnv("TERM") : GetEnv("HATCHWAY_CONSOLE_TERM"));
  bool opened = console.terminal.Open(fd, termType);
  // A sysop's own terminal of a type this machine does not describe is still most likely to
  // understand xterm; a console type named in the setting is taken as the sysop meant it.
  if (!opened && localRun && termType != kDefaultTermType) {
    termType = kDefaultTermType;
    opened = console.terminal.Open(fd, termType);
  }
  if (!opened) {
    close(fd);
    return false;
  }
  console.fd = fd;
  console.termType = termType;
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

void DetachSysopConsole() {
  SysopConsole &console = TheConsole();
  if (console.fd < 0)
    return;
  SetBeforeBlockHook(nullptr);
  SetBeepHook(nullptr);
  if (&Keyboard() == &console.keyboard)
    SetKeyboard(nullptr);
  console.keyboard.Attach(-1);
  console.terminal.Close();
  close(console.fd);
  console.fd = -1;
  console.termType.clear();
  console.suspended = false;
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

void SetSysopConsoleAllowed(bool allowed) { TheConsole().allowed = allowed; }

} // namespace platform
