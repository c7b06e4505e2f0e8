// The sysop's hot keys: the rows of the local key dispatch that do not end an input.
#include "display/status_line.h"
#include "display/sysop_screen.h"
#include "door/hatchway.h"
#include "door/local_screen.h"
#include "door/sysop_key_table.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

#include <array>

namespace {

// ---- Conditions ----
bool ArrowKeysAdjust() { return arrowKeyMode == 0; }
bool ArrowModeExactlyOne() { return arrowKeyMode == 1; }
bool NoChatRunning() { return chatActive == 0; }

// ---- Time and level (negative timeAdjust is time given to the caller) ----
KeyOutcome AdjustTime(int minutes) {
  DropInfo.timeAdjust = static_cast<int16_t>(DropInfo.timeAdjust + minutes);
  DrawStatusLine();
  return KeyOutcome::GoOn;
}
KeyOutcome AdjustLevel(int32_t step) {
  DropInfo.securityLevel += step;
  DrawStatusLine();
  return KeyOutcome::GoOn;
}
KeyOutcome GiveFiveMinutes() { return AdjustTime(-5); }
KeyOutcome TakeFiveMinutes() { return AdjustTime(5); }
KeyOutcome RaiseLevel() { return AdjustLevel(1); }
KeyOutcome LowerLevel() { return AdjustLevel(-1); }

// ---- Status rows and the three flags the key help shows ----
KeyOutcome SwitchStatusHelp() {
  ToggleStatusHelp();
  return KeyOutcome::GoOn;
}
// With statusHelpShown cleared the toggle always draws the help, so the new setting is seen.
KeyOutcome ToggleShownInHelp(int16_t &flag) {
  flag = flag == -1 ? 0 : -1;
  statusHelpShown = 0;
  ToggleStatusHelp();
  return KeyOutcome::GoOn;
}
KeyOutcome TogglePrinter() { return ToggleShownInHelp(DropInfo.printerOn); }
KeyOutcome TogglePageBell() { return ToggleShownInHelp(DropInfo.pageBell); }
KeyOutcome ToggleCallerAlarm() { return ToggleShownInHelp(DropInfo.callerAlarm); }

// ---- The call ----
KeyOutcome ShellOut() {
  SysopShell();
  return KeyOutcome::GoOn;
}
KeyOutcome DropToBbs() { DoorExit("Y"); }
KeyOutcome StartChat() {
  SysopChat();
  return KeyOutcome::GoOn;
}

// The status line is redrawn for every kind of call, with the flag or without it.
KeyOutcome SwitchPcbSysopFlag(const char *letter) {
  if (PcboardCall())
    DropInfo.pcbSysopFlag = DropInfo.pcbSysopFlag == letter ? " " : letter;
  if (DropInfo.localDisplay == -1)
    DrawStatusLine();
  return KeyOutcome::GoOn;
}
KeyOutcome SwitchFlagX() { return SwitchPcbSysopFlag("X"); }
KeyOutcome SwitchFlagN() { return SwitchPcbSysopFlag("N"); }

// Only the status rows come back at once; the text rows fill again with later output.
void TurnLocalDisplayOn() {
  DropInfo.localDisplay = -1;
  SwitchLocalScreenOn();
  DrawStatusLine();
}

void TurnLocalDisplayOff() {
  DropInfo.localDisplay = 0;
  SwitchLocalScreenOff();
}

// F9: the local display off (screen cleared) or on again.
KeyOutcome SwitchDisplay() {
  if (DropInfo.localDisplay == 0)
    TurnLocalDisplayOn();
  else
    TurnLocalDisplayOff();
  return KeyOutcome::GoOn;
}

// Ctrl-Right: doorAuthor at row 1, column 1 of the local screen only. The local erase of
// Backspace works at the local cursor, so it goes back to the input.
KeyOutcome ShowAuthor() {
  LocalNoteAt(1, 1, doorAuthor);
  return KeyOutcome::GoOn;
}

using namespace keycode;

constexpr std::array<SysopKeyRow, 19> kSysopRows{{
    {kUp, ArrowKeysAdjust, GiveFiveMinutes},
    {kDown, ArrowKeysAdjust, TakeFiveMinutes},
    {kLeft, ArrowKeysAdjust, LowerLevel},
    {kRight, ArrowKeysAdjust, RaiseLevel},
    {kPgUp, ArrowModeExactlyOne, GiveFiveMinutes},
    {kPgDn, ArrowModeExactlyOne, TakeFiveMinutes},
    {kIns, ArrowModeExactlyOne, RaiseLevel},
    {kDel, ArrowModeExactlyOne, LowerLevel},
    {kHome, nullptr, SwitchStatusHelp},
    {kF3, nullptr, TogglePrinter},
    {kF4, nullptr, TogglePageBell},
    {kF5, nullptr, ShellOut},
    {kF7, nullptr, ToggleCallerAlarm},
    {kF8, nullptr, DropToBbs},
    {kF9, nullptr, SwitchDisplay},
    {kF10, NoChatRunning, StartChat},
    {kAltX, nullptr, SwitchFlagX},
    {kAltN, nullptr, SwitchFlagN},
    {kCtrlRight, nullptr, ShowAuthor},
}};

} // namespace

void InstallSysopKeys() { AddSysopKeyRows(kSysopRows); }
