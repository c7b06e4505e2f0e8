// DoorStart: from the command tail, the configuration file and the drop file to a filled caller
// record, the status line on the local screen and an open, supervised line.
#include "display/display.h"
#include "display/local_copy.h"
#include "display/serial.h"
#include "display/status_line.h"
#include "door/command_tail.h"
#include "door/config_file.h"
#include "door/drop_kind.h"
#include "door/hatchway.h"
#include "door/caller_charset.h"
#include "door/port_open.h"
#include "door/startup.h"
#include "door/startup_screens.h"
#include "dropfile/clock_text.h"
#include "dropfile/drop_info.h"
#include "dropfile/drop_rules.h"
#include "platform/clock.h"
#include "platform/handed_descriptor.h"
#include "platform/process.h"
#include "platform/sysop_console.h"
#include "platform/wait.h"
#include "state/state.h"

namespace {

// DOS 3 or later.
void CheckDosVersion() {
  int16_t major = 0, minor = 0;
  GetDosVersion(major, minor);
  if (major < 3)
    ShowDosVersionFailure();
}

// The clocks of the call, the input gate and the cursor.
void InitialiseCallState() {
  DropInfo.timeAdjust = 0;
  escapeText = "\x1b";
  blankText = " ";
  backspaceText = "\b";
  lineEnd = "\r\n";
  DropInfo.doorStartMinute = CurrentMinuteOfDay();
  lastKeyTime = SecondsOfDay();
  arrowKeyMode = 0;
  doorStarted = 1;
  callEnded = 0;
  cursorRow = 1;
  cursorColumn = 1;
}

// The options of the tail; its first word is the configuration path.
CommandTailItems ReadCommandTail() {
  CommandTailItems items = ParseCommandTail(platform::CommandTail());
  if (items.irqOption == 1)
    irqNumber = items.irqNumber;
  if (items.fossil == 1)
    fossilMode = 1;
  return items;
}

// The sysop trying the door at the keyboard; DropFileKind stays 0.
void ApplyLocalDefaults() {
  DropInfo.userName = "SysOp";
  DropInfo.firstName = "SysOp";
  DropInfo.minutesLeft = 999;
  DropInfo.timesOn = 1;
  bbsName = "Local";
  DropInfo.portNumber = 1;
  DropInfo.nodeNumber = 1;
  DropInfo.localMode = 1;
  DropInfo.localDisplay = -1;
  DropInfo.ansiTerminal = -1;
  DropInfo.graphicsMode = -1;
  SetLogonTimeToNow();
  DropInfo.lastCallDate = CurrentDateDigits();
  DropInfo.baudRate = "LOCAL";
  DropInfo.lockedRate = "LOCAL";
}

// The configuration file, then the drop file it names. The file stays open.
void ReadConfiguration(const std::string &configPath) {
  if (configPath.empty())
    ShowMissingConfigPath();
  OpenConfigFile(configPath);
  ReadFrameworkLines();
  try {
    ReadDropFile();
  } catch (const DropFileStop &stop) {
    ShowDropFileStop(stop.message);
  }
}

// The first word of a name with a blank, when the drop file gave no first name.
void CompleteFirstName() {
  size_t blank = DropInfo.userName.find(' ');
  if (DropInfo.firstName.empty() && blank != std::string::npos)
    DropInfo.firstName = DropInfo.userName.substr(0, blank);
}

// The status line, and the framework's cursor where the local cursor stands after it.
void ShowStatusLine() {
  DrawStatusLine();
  DoorCursorToLocalCursor();
}

// Before the DOS-version test, so that every start-up failure screen reaches the sysop: a LOCAL run's own
// terminal, or the console a call from the BBS names. Nothing is drawn on it before it has been
// compared with the caller's line, once that is open; it is let go if it is the line.
void AttachConsoleOfThisRun() {
  platform::AttachSysopConsole(ParseCommandTail(platform::CommandTail()).localRun == 1);
}

// The line, watched for its carrier from now on, in the caller's character set before
// anything is sent on it.
void OpenSupervisedLine() {
  OpenCallerPort();
  SerialBindCarrierLoss(CarrierLost);
  SerialEnableCarrierEvent(true);
  ChooseCallerCharset();
}

} // namespace

int32_t SecondsOfDay() { return platform::SecondsSinceMidnight(); }

CommandTailItems ReadCallSources() {
  InitialiseCallState();
  CommandTailItems tail = ReadCommandTail();
  if (tail.localRun == 1) {
    ApplyLocalDefaults();
  } else {
    ReadConfiguration(tail.configPath);
    UseLineChoice(ChooseLine(tail)); // where the drop file names the line, it decides
  }
  return tail;
}

void CompleteCallerRecord() {
  CompleteFirstName();
  DropInfo.localMode = DropInfo.baudRate == "LOCAL" ? 1 : 0;
}

void DoorStart() {
  // Before the door opens anything: a descriptor the drop file names must be one the BBS left.
  platform::RecordInheritedDescriptors();
  platform::InstallSignalHandlers();
  InstallSysopKeys(); // the hot keys join the line input's local key dispatch
  AttachConsoleOfThisRun();
  CheckDosVersion();
  ReadCallSources();
  CompleteCallerRecord();
  ShowStatusLine();
  if (DropInfo.localMode == 0)
    OpenSupervisedLine();
  platform::ReleaseSysopConsoleIfCallerLine(); // before the first byte to the caller
  OpenCallControl();
}
