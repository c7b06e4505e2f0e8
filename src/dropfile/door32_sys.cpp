// DOOR32.SYS: eleven text lines from the BBS, read only (no BBS reads it back). Lines 1 and 2
// name the connection; start-up decides from them which line the call runs on.
#include "dropfile/clock_text.h"
#include "dropfile/drop_rules.h"
#include "dropfile/getsys.h"
#include "dropfile/line_file.h"
#include "platform/text.h"
#include "state/state.h"

namespace {

constexpr size_t kDoor32Lines = 11;
constexpr int16_t kReadLocation = 2;

// Line 1 is exactly 0, 1 or 2; any other text is no known comm type (-1).
int16_t CommTypeOf(const std::string &text) {
  const int64_t type = IsDigitsOnly(text) ? NumberOf(text) : -1;
  return type >= 0 && type <= 2 ? static_cast<int16_t>(type) : int16_t{-1};
}

// Line 10: 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 most graphics.
void TakeEmulation(const std::string &text) {
  const int64_t emulation = NumberOf(text);
  const bool ansi = emulation >= 1 && emulation <= 4;
  DropInfo.ansiTerminal = ansi ? -1 : 0;
  DropInfo.graphicsMode = ansi ? -1 : 0;
  ripTerminal = emulation == 3 ? 1 : 0;
}

// What the file does not carry is left as a local run leaves it.
void TakeDefaults() {
  DropInfo.portNumber = 1;
  DropInfo.timesOn = 1;
  DropInfo.localDisplay = -1;
  DropInfo.lastCallDate = CurrentDateDigits();
  SetLogonTimeToNow();
}

} // namespace

void ReadDoor32Sys() {
  DropFileKind = kDropDoor32;
  DropLines line = ReadDropLines(dropFilePath, kDoor32Lines, true, kReadLocation);
  DropInfo.commType = CommTypeOf(line[1]);                             // 1: comm type
  DropInfo.commHandleText = line[2];                                   // 2: comm or socket handle
  DropInfo.baudRate = line[3];                                         // 3: baud rate
  DropInfo.lockedRate = line[3];
  DropInfo.bbsSoftware = line[4];                                      // 4: BBS software
  DropInfo.recordNumber = ReadInt16Field(line[5], "recordNumber");     // 5: user record, 1-based
  DropInfo.userName = line[6].empty() ? line[7] : line[6];             // 6: real name
  DropInfo.alias = line[7];                                            // 7: handle
  DropInfo.securityLevel = ReadInt32Field(line[8], "securityLevel");   // 8: security level
  DropInfo.minutesLeft = ReadInt16Field(line[9], "minutesLeft");       // 9: minutes left
  TakeEmulation(line[10]);                                             // 10: emulation
  DropInfo.nodeNumber = ReadInt16Field(line[11], "nodeNumber");        // 11: node number
  TakeDefaults();
}
