// DoorExit: every end of a call that is not a fatal error. It never returns.
#include "display/error_handler.h"
#include "display/display.h"
#include "display/serial.h"
#include "door/exit_steps.h"
#include "door/hatchway.h"
#include "door/local_screen.h"
#include "dropfile/drop_info.h"
#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/text.h"
#include "state/state.h"

#include <array>

namespace {

void WriteUserinfoBack() {
  // A log-off tells the BBS so on the file's log-off line.
  if (hangUpRequested == 1)
    DropInfo.userinfoLines.text[16] = "Y";
  WriteUserinfo();
}

struct WriteBackRow {
  int16_t kind;
  void (*writer)(); // nullptr: the kind is not written back
};

constexpr std::array<WriteBackRow, 11> kWriteBacks = {{
    {kDropPcboardSys, WritePcboardSys},
    {kDropUsersSys, WriteUsersSys},
    {kDropDoorSys, WriteDoorSys},
    {kDropCallinfo, WriteCallinfo},
    {5, nullptr},
    {kDropDorinfo, WriteDorinfo},
    {kDropSfdoors, WriteSfdoors},
    {kDropUserinfo, WriteUserinfoBack},
    {kDropGtuser, nullptr},
    {kDropTribbs, WriteTribbs},
    {kDropDoor32, nullptr}, // no BBS reads DOOR32.SYS back
}};

void ShowWriteBackError() {
  platform::LocalBeep();
  LocalClearScreen();
  ShowBigErrorMessage("Error writing System File!!");
  DelaySeconds(4);
}

// The drop file back to the BBS, by the kind the call came with.
void WriteDropFileBack() {
  for (const WriteBackRow &row : kWriteBacks) {
    if (row.kind != DropFileKind)
      continue;
    if (row.writer)
      row.writer();
    return;
  }
  ShowWriteBackError();
}

int16_t LogOffExitCode() {
  return (DropFileKind == kDropCallinfo || DropFileKind == kDropUserinfo) ? 1 : 62;
}

// A LOCAL run tells only the sysop, and nothing is written back.
void SayReturningToDos() {
  LocalLine("");
  LocalLine("Returning you to DOS");
}

// The goodbye of "Y" and the hang-up of "G", the line's events taken before, between and after.
void SayGoodbyeByMode(const std::string &mode) {
  TakeLineEvents();
  if (mode == "Y")
    SayGoodbye();
  TakeLineEvents();
  if (mode == "G")
    hangUpRequested = 1;
  TakeLineEvents();
}

} // namespace

void StopLineEvents() {
  SerialEnableCarrierEvent(false);
  SerialBindCarrierLoss(nullptr);
}

void DoorExit(std::string &mode) {
  exitMode = mode;
  std::string upper = UpperCase(mode);
  platform::CloseAllFiles();
  bool localRun = IsLocalRun();
  if (localRun)
    SayReturningToDos();
  else
    SayGoodbyeByMode(upper);
  StopLineEvents();
  if (!localRun)
    WriteDropFileBack();
  if (hangUpRequested == 1) {
    SetExitCode(LogOffExitCode());
    SayLogOffAndHangUp();
  }
  if (trappedError != 0)
    AppendErrorLog(ErrorLogLine(trappedError, trappedLocation, " AT LINE "));
  if (DropInfo.localMode == 0 && SerialIsOpen())
    SerialClose();
  platform::CloseAllFiles();
  platform::EndProcess(0);
}

void DoorExit(const std::string &mode) {
  std::string copy = mode;
  DoorExit(copy);
}
