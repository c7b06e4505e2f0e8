// The sysop console: VideoMemory drawn on a real terminal, and that terminal's keys read as PC
// keys. Without one attached the local screen lives in memory only and the local keyboard is
// empty.
#pragma once
#include <string>

namespace platform {

// Attaches the console for this run: in a LOCAL run the process's own terminal; in a remote call
// only the tty named by HATCHWAY_CONSOLE, and never a device that is the caller's line. It is
// taken at once and first drawn at the first refresh, which is also when it becomes the local
// keyboard; whenever a caller's line has been opened since, it is compared with the line first
// and let go, unseen, if it is that line. Returns whether one is attached.
bool AttachSysopConsole(bool localRun);
// Lets the console go, unseen, when it is the caller's line opened since it was taken; every
// draw does this first, and start-up as soon as the line is open.
void ReleaseSysopConsoleIfCallerLine();
// Puts the terminal back as it was found; safe to call when nothing is attached, and more than
// once.
void DetachSysopConsole();
// The end of the call on the console (run at every end of the process): the door's screen given
// back and the last picture, the end of call's local messages, left on the terminal's screen.
void EndSysopConsole();
bool SysopConsoleAttached();

// Draws what changed in VideoMemory since the last refresh, and the cursor; on a terminal
// smaller than 80 x 25, what it needs instead.
void RefreshSysopConsole();

// For the sysop's shell: the console terminal's descriptor (-1 when none), its terminal type,
// and the hand-over of the terminal to another program and back.
int SysopConsoleFd();
std::string SysopConsoleTermType();
void SuspendSysopConsole();
void ResumeSysopConsole();
// Between the two: the sysop's shell has the console.
bool SysopShellRunning();

// Whoever brought a console other than the run's own terminal (an attach over the control
// socket): told when another console takes the call from it, when it gets the call back, and
// when the call ends.
class ConsoleHolder {
public:
  virtual ~ConsoleHolder() = default;
  virtual void TakenOver() = 0;
  virtual void GivenBack() = 0;
  virtual void CallEnded() = 0;
  // The console stopped taking output and was let go: the holder hangs up on its sysop.
  virtual void GaveUp() = 0;
  // F5: a holder whose sysop runs the shell on a terminal of their own does so and returns once
  // it has ended; false when the shell cannot run there.
  virtual bool RunShellElsewhere() = 0;
};

// A console on `fd` takes the call from the one that has it (which is put back as it was found,
// told so, and gets the call back when this one is released). The holder keeps the descriptor.
// False when no console could be started there; the earlier one then keeps the call.
bool TakeOverSysopConsole(int fd, const std::string &termType, ConsoleHolder *holder);
// The holder's console goes; when it had the call, the one before it gets it back.
void ReleaseSysopConsole(ConsoleHolder *holder);
// The holder of the console that has the call (nullptr: the run's own terminal, or none).
ConsoleHolder *ActiveConsoleHolder();

// Test programs keep every terminal out, their own included: false makes Attach attach nothing.
// The door's control socket obeys the same switch.
void SetSysopConsoleAllowed(bool allowed);
bool SysopConsolesAllowed();

} // namespace platform
