// F5: the sysop drops to a shell on the sysop console while the caller waits, then the caller's
// screen is rebuilt from the sysop's copy and the interrupted input goes on.
#include "display/display.h"
#include "display/sysop_screen.h"
#include "door/hatchway.h"
#include "door/sysop.h"
#include "state/state.h"

void SysopShell() {
  // Without a console there is no terminal for a shell, and the caller must not reach one.
  if (!SysopShellPossible())
    return;
  InterruptedInput saved = SaveInterruptedInput();
  DoorNewLine(1);
  DoorPrint("Sysop has exited to DOS ...", 12, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  DoorNewLine(1);
  RunSysopShell();
  lastKeyTime = SecondsOfDay();
  DoorCls(0);
  DoorNewLine(2);
  DoorPrint("I'm back. Thanks for waiting!", 11, 0, 0, 0, 0, 0, 1, 1, 0, 0);
  ResumeInterruptedInput(saved);
}
