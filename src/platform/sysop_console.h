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

// Test programs keep every terminal out, their own included: false makes Attach attach nothing.
void SetSysopConsoleAllowed(bool allowed);

} // namespace platform
