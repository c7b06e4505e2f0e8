// The whole local screen, status rows too, taken for the sysop: the local display switched off
// and on, the shell, and a raw file that may cover the status rows.
#pragma once

// Rows 1 to 25 blank in 7 on 0, and the local colour 7 on 0: what the sysop sees with the local
// display off.
void BlankWholeLocalScreen();
// The local display off: the screen blank, the cursor home and hidden.
void SwitchLocalScreenOff();
// The local display on again: the status rows blank in their colour, the text area's window,
// the cursor home and shown. The text rows fill again with later output.
void SwitchLocalScreenOn();

// Whether a shell has a terminal to run on: without a sysop console there is none.
bool SysopShellPossible();
// The sysop's shell on the sysop console, the whole local screen cleared before and after. An
// attached console's shell runs in its client, on the sysop's own terminal, as the sysop.
void RunSysopShell();

// Rows 1 to 25 are the text window while it lives, rows 1 to 23 again afterwards, also when a
// fatal error unwinds through it.
class WholeScreenWindow {
public:
  WholeScreenWindow();
  ~WholeScreenWindow();
  WholeScreenWindow(const WholeScreenWindow &) = delete;
  WholeScreenWindow &operator=(const WholeScreenWindow &) = delete;
};
