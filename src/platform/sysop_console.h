// The sysop console: VideoMemory drawn on a real terminal, and that terminal's keys read as PC
// keys. Without one attached the local screen lives in memory only and the local keyboard is
// empty.
#pragma once
#include <string>

namespace platform {

// Attaches the console for this run: in a LOCAL run the process's own terminal; in a remote call
// only the tty named by HATCHWAY_CONSOLE, and never a device that is the caller's line. Installs
// it as the local keyboard and the local beep. Returns whether one is attached.
bool AttachSysopConsole(bool localRun);
// Puts the terminal back as it was found; safe to call when nothing is attached, and more than
// once.
void DetachSysopConsole();
bool SysopConsoleAttached();

// Draws what changed in VideoMemory since the last refresh, and the cursor.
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
