/*
 * Blanks, switches and lends out the whole 25-row local screen for the sysop. Blanking widens the
 * window to every row and leaves it wide, and the shell starts from the same clearing.
 * WholeScreenWindow is the scoped form: its destructor goes back to the text window by itself.
 */
#include "display/sysop_screen.h"

#include "display/local_copy.h"
#include "display/status_cells.h"
#include "platform/console_device.h"
#include "platform/interactive_shell.h"
#include "platform/sysop_console.h"
#include "platform/video_memory.h"

namespace {

constexpr uint8_t kBlankAttribute = 7;

// The shell's screen is its own: the local colour stays as the door left it.
void ClearWholeLocalScreen() {
  platform::Video().SetWindow(1, platform::VideoMemory::kRows);
  platform::Video().ClearWindow(kBlankAttribute);
}

} // namespace

void BlankWholeLocalScreen() {
  platform::Console().SetAttribute(kBlankAttribute);
  ClearWholeLocalScreen();
}

void SwitchLocalScreenOff() {
  BlankWholeLocalScreen();
  platform::Video().SetCursor(1, 1);
  platform::Video().SetCursorVisible(false);
}

void SwitchLocalScreenOn() {
  platform::Video().ClearRows(kStatusTop, kStatusBottom, StatusAttribute());
  platform::Console().SetAttribute(kBlankAttribute);
  LocalCursorAt(1, 1);
  ShowLocalCursor();
}

bool SysopShellPossible() { return platform::SysopConsoleFd() >= 0; }

// Tests no descriptor itself, so SysopShellPossible has to be asked first. The cleared screen is
// refreshed before the console is suspended.
void RunSysopShell() {
  ClearWholeLocalScreen();
  platform::RefreshSysopConsole();
  platform::SuspendSysopConsole();
  if (platform::ConsoleHolder *holder = platform::ActiveConsoleHolder())
    holder->RunShellElsewhere();
  else
    platform::RunInteractiveShell(platform::SysopConsoleFd(), platform::SysopConsoleTermType());
  platform::ResumeSysopConsole();
  // Sets no window: it relies on the one ClearWholeLocalScreen set before the shell.
  platform::Video().ClearWindow(kBlankAttribute);
}

WholeScreenWindow::WholeScreenWindow() {
  platform::Video().SetWindow(1, platform::VideoMemory::kRows);
}

WholeScreenWindow::~WholeScreenWindow() { UseTextWindow(); }
