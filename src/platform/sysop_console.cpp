// Which terminal is the sysop console, and the console's life: taken at start-up, first drawn
// before the first wait, handed to the sysop's shell and back, and at every end left showing the
// last picture.
#include "platform/sysop_console.h"

#include "platform/clock.h"
#include "platform/console_session.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/process.h"
#include "platform/video_memory.h"
#include "platform/wait.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr const char *kDefaultTermType = "xterm-256color";
constexpr int64_t kSizeLookMicros = 1'000'000;

// While the console asks for a larger terminal, the wait looks again every second: a console
// that is not the door's controlling terminal gets no signal when it is resized. So it does
// before the first draw too, which may find the terminal too small.
class SizeWatch final : public WaitSource {
public:
  explicit SizeWatch(const ConsoleSession &session) : session_(session) {}
  int64_t NextDeadline() override {
    const bool look = !session_.Started() || session_.WaitingForSize();
    return look ? CurrentClock().MonotonicMicros() + kSizeLookMicros : kNoDeadline;
  }

private:
  const ConsoleSession &session_;
};

// While the terminal has not taken all of a frame, the wait looks for room for the rest (the
// next draw shows the picture as it is by then) and wakes when the terminal would count as dead.
class OutputWatch final : public WaitSource {
public:
  explicit OutputWatch(ConsoleSession &session) : session_(session) {}
  int WaitFd() const override {
    return session_.Behind() && !session_.HungUp() ? session_.Fd() : -1;
  }
  short WaitEvents() const override { return POLLOUT; }
  // Once the moment has come, the next wait sleeps as it would, and the draw before it lets the
  // console go: a deadline in the past would only make every wait return at once.
  int64_t NextDeadline() override {
    const int64_t at = session_.DeadAt();
    return at > CurrentClock().MonotonicMicros() ? at : kNoDeadline;
  }
  void OnReadable(short) override { session_.SendWaiting(); }

private:
  ConsoleSession &session_;
};

// A console that gave the call to a later one, waiting to get it back: a descriptor of its own
// for its terminal, and who brought it (nullptr: the run's own terminal or HATCHWAY_CONSOLE).
struct EarlierConsole {
  int fd;
  std::string termType;
  ConsoleHolder *holder;
};

struct SysopConsole {
  ConsoleSession session;
  SizeWatch sizeWatch{session};
  OutputWatch outputWatch{session};
  ConsoleHolder *holder = nullptr; // who brought the console that has the call
  std::vector<EarlierConsole> earlier;
  bool allowed = true;
  uint64_t lineChecked = 0; // the caller line's generation the console was last compared with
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
// line is the BBS's standard input and output or a serial device. Every node may be given the
// same terminal: the first door to take it keeps it, locked, until it ends, and the others run
// without one, so that the sysop's keys reach the call whose screen is shown.
int OpenNamedConsole() {
  const std::string path = GetEnv("HATCHWAY_CONSOLE");
  if (path.empty())
    return -1;
  // Not blocking on open: a serial port without carrier would hold the call here for ever.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return -1;
  if (!isatty(fd) || IsCallerLineFd(fd) || SameFile(fd, STDIN_FILENO) ||
      SameFile(fd, STDOUT_FILENO) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// A sysop's own terminal of a type this machine does not describe is still most likely to
// understand xterm; a console type named in the setting is taken as the sysop meant it.
std::string KnownTermType(int fd, bool localRun) {
  std::string termType = OrDefault(localRun ? GetEnv("TERM") : GetEnv("HATCHWAY_CONSOLE_TERM"));
  if (ConsoleTerminal::TypeKnown(termType, fd))
    return termType;
  if (localRun && termType != kDefaultTermType && ConsoleTerminal::TypeKnown(kDefaultTermType, fd))
    return kDefaultTermType;
  return {};
}

void ConsoleBeep() { TheConsole().session.Beep(); }

// The console goes, and with it its keys, its bell and its drawing before every wait. One that
// is behind (a dead one, one taken over while it was behind) is not waited for at all.
enum class Going { Quietly, WithLastPicture, Dead };
void LetGo(Going how) {
  SysopConsole &console = TheConsole();
  if (!console.session.Taken())
    return;
  SetBeforeBlockHook(nullptr);
  SetBeepHook(nullptr);
  if (&Keyboard() == &console.session.Keys())
    SetKeyboard(nullptr);
  RemoveWaitSource(&console.sizeWatch);
  RemoveWaitSource(&console.outputWatch);
  if (how == Going::WithLastPicture)
    console.session.Finish(Video());
  else
    console.session.Close(how == Going::Quietly && !console.session.Behind());
  console.holder = nullptr;
}

// Before anything reaches the terminal: let it go if it has turned out to be the caller's line
// (a line opened since the last look), and put it in the door's modes the first time.
bool ReadyToDraw() {
  SysopConsole &console = TheConsole();
  ReleaseSysopConsoleIfCallerLine();
  if (!console.session.Taken())
    return false;
  if (console.session.Started())
    return true;
  if (!console.session.Start()) {
    LetGo(Going::Quietly);
    return false;
  }
  SetKeyboard(&console.session.Keys());
  return true;
}

// The console of `fd` takes the call: its terminal is first put in the door's modes at the next
// refresh, as every console's is.
void Install(int fd, std::string termType, ConsoleHolder *holder) {
  SysopConsole &console = TheConsole();
  console.session.Take(fd, std::move(termType));
  console.holder = holder;
  console.lineChecked = CallerLineGeneration();
  SetBeepHook(&ConsoleBeep);
  SetBeforeBlockHook(&RefreshSysopConsole);
  AddWaitSource(&console.sizeWatch);
  AddWaitSource(&console.outputWatch);
  AddEndHook(&EndSysopConsole);
}

// The console that has the call, set aside: its terminal put back as found, a descriptor kept.
EarlierConsole SetAside() {
  SysopConsole &console = TheConsole();
  EarlierConsole earlier{fcntl(console.session.Fd(), F_DUPFD_CLOEXEC, 3),
                         console.session.TermType(), console.holder};
  LetGo(Going::Quietly);
  return earlier;
}

void TellTakenOver(const EarlierConsole &earlier) {
  if (earlier.holder != nullptr) {
    earlier.holder->TakenOver();
    return;
  }
  static const char notice[] = "\r\nAnother sysop console has taken this call; it comes back "
                               "here when that one detaches.\r\n";
  WriteWithoutWaiting(earlier.fd, notice, sizeof notice - 1);
}

// The latest earlier console that can still run gets the call back.
void GiveBackToEarlier() {
  SysopConsole &console = TheConsole();
  while (!console.earlier.empty()) {
    const EarlierConsole next = console.earlier.back();
    console.earlier.pop_back();
    Install(next.fd, next.termType, next.holder);
    if (ReadyToDraw()) {
      console.session.Draw(Video());
      if (next.holder != nullptr)
        next.holder->GivenBack();
      return;
    }
  }
}

// A console that takes nothing is let go, so that the call never waits for it; the one before it
// gets the call back.
void LetGoDeadConsole() {
  SysopConsole &console = TheConsole();
  ConsoleHolder *const holder = console.holder;
  LetGo(Going::Dead);
  if (holder != nullptr)
    holder->GaveUp();
  GiveBackToEarlier();
}

} // namespace

bool AttachSysopConsole(bool localRun) {
  SysopConsole &console = TheConsole();
  if (console.session.Taken())
    return true;
  if (!console.allowed)
    return false;
  const int fd = localRun ? OpenOwnTerminal() : OpenNamedConsole();
  if (fd < 0)
    return false;
  std::string termType = KnownTermType(fd, localRun);
  if (termType.empty()) {
    close(fd);
    return false;
  }
  Install(fd, std::move(termType), nullptr);
  return true;
}

bool TakeOverSysopConsole(int fd, const std::string &termType, ConsoleHolder *holder) {
  SysopConsole &console = TheConsole();
  if (console.session.Suspended())
    return false; // the sysop's shell has the terminal
  std::string type = OrDefault(termType);
  if (!ConsoleTerminal::TypeKnown(type, fd))
    type = kDefaultTermType;
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (own < 0)
    return false;
  const bool hadOne = console.session.Taken();
  const EarlierConsole previous = hadOne ? SetAside() : EarlierConsole{-1, {}, nullptr};
  Install(own, type, holder);
  if (hadOne)
    console.earlier.push_back(previous); // given back at once when the new one cannot start
  if (!ReadyToDraw()) {
    GiveBackToEarlier();
    return false;
  }
  console.session.Draw(Video());
  if (hadOne)
    TellTakenOver(previous);
  return true;
}

void ReleaseSysopConsole(ConsoleHolder *holder) {
  SysopConsole &console = TheConsole();
  if (console.session.Taken() && console.holder == holder) {
    LetGo(Going::Quietly);
    GiveBackToEarlier();
    return;
  }
  std::erase_if(console.earlier, [&](const EarlierConsole &e) {
    if (e.holder == holder)
      close(e.fd);
    return e.holder == holder;
  });
}

ConsoleHolder *ActiveConsoleHolder() { return TheConsole().holder; }

void ReleaseSysopConsoleIfCallerLine() {
  SysopConsole &console = TheConsole();
  if (!console.session.Taken() || console.lineChecked == CallerLineGeneration())
    return;
  console.lineChecked = CallerLineGeneration();
  if (IsCallerLineFd(console.session.Fd()))
    LetGo(Going::Quietly);
}

void DetachSysopConsole() { LetGo(Going::Quietly); }

// The end of the call: the last picture on the console that has it, the earlier ones let go,
// and whoever attached told.
void EndSysopConsole() {
  SysopConsole &console = TheConsole();
  ConsoleHolder *const active = console.holder;
  LetGo(ReadyToDraw() ? Going::WithLastPicture : Going::Quietly);
  std::vector<EarlierConsole> earlier = std::move(console.earlier);
  console.earlier.clear();
  for (const EarlierConsole &each : earlier) {
    if (each.holder != nullptr)
      each.holder->CallEnded();
    close(each.fd);
  }
  if (active != nullptr)
    active->CallEnded();
}

bool SysopConsoleAttached() { return TheConsole().session.Taken(); }

void RefreshSysopConsole() {
  if (!ReadyToDraw())
    return;
  TheConsole().session.Draw(Video());
  if (TheConsole().session.Dead())
    LetGoDeadConsole();
}

int SysopConsoleFd() { return TheConsole().session.Fd(); }
std::string SysopConsoleTermType() { return TheConsole().session.TermType(); }

void SuspendSysopConsole() { TheConsole().session.Suspend(); }

void ResumeSysopConsole() {
  TheConsole().session.Resume();
  RefreshSysopConsole();
}

bool SysopShellRunning() { return TheConsole().session.Suspended(); }

void SetSysopConsoleAllowed(bool allowed) { TheConsole().allowed = allowed; }
bool SysopConsolesAllowed() { return TheConsole().allowed; }

} // namespace platform
