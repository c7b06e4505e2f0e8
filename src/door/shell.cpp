// F5: the sysop drops to a shell on the sysop console while the caller waits, then the caller's
// screen is rebuilt from the sysop's copy and the interrupted input goes on.
#include "display/display.h"
#include "door/hatchway.h"
#include "door/sysop.h"
#include "platform/interactive_shell.h"
#include "platform/sysop_console.h"
#include "platform/video_memory.h"
#include "state/state.h"

namespace {

// The whole local screen is the shell's, cleared before and after.
void RunShellLocally() {
  platform::VideoMemory &video = platform::Video();
  video.SetWindow(1, 25);
  video.ClearWindow(0x07);
  platform::RefreshSysopConsole();
  platform::SuspendSysopConsole();
  // An attached console's shell runs in its client, on the sysop's own terminal, as the sysop.
  if (platform::ConsoleHolder *holder = platform::ActiveConsoleHolder())
    holder->RunShellElsewhere();
  else
    platform::RunInteractiveShell(platform::SysopConsoleFd(), platform::SysopConsoleTermType());
  platform::ResumeSysopConsole();
  video.ClearWindow(0x07);
}

} // namespace

void SysopShell() {
  // Without a console there is no terminal for a shell, and the caller must not reach one.
  if (platform::SysopConsoleFd() < 0)
    return;
  InterruptedInput saved = SaveInterruptedInput();
  DoorNewLine(1);
  DoorPrint("Sysop has exited to DOS ...", 12, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  DoorNewLine(1);
  RunShellLocally();
  lastKeyTime = SecondsOfDay();
  DoorCls(0);
  DoorNewLine(2);
  DoorPrint("I'm back. Thanks for waiting!", 11, 0, 0, 0, 0, 0, 1, 1, 0, 0);
  ResumeInterruptedInput(saved);
}
