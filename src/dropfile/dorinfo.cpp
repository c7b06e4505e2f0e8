// DORINFOx.DEF: 13 text lines, the x of the name being the node. Fields the file does not carry
// get fixed defaults.
#include "dropfile/drop_rules.h"
#include "dropfile/getsys.h"
#include "dropfile/line_file.h"
#include "dropfile/putsys.h"
#include "platform/text.h"
#include "state/state.h"

namespace {

constexpr size_t kDorinfoLines = 13;

// The node is the x of DORINFOx.DEF; a letter or 0 there (DORINFOA.DEF, DORINFO.DEF) is 1.
int16_t NodeFromFileName() {
  // DORINFO3.DEF is 12 characters long and its 8th is the 3. DORINFO.DEF is one shorter, so its
  // last O or the dot lands there, which is no number and ends as node 1.
  int64_t node = NumberOf(MidText(RightText(dropFilePath, 12), 8, 1));
  return node < 1 ? int16_t{1} : static_cast<int16_t>(node);
}

} // namespace

void ReadDorinfo() {
  DropFileKind = kDropDorinfo;
  DropLines line = ReadDropLines(dropFilePath, kDorinfoLines, true, 2);
  DropInfo.dropBbsName = line[1];
  DropInfo.dropSysopFirst = line[2];
  DropInfo.dropSysopLast = line[3];
  DropInfo.portName = line[4];
  DropInfo.dorinfoBaudLine = line[5];
  size_t blank = line[5].find(' ');
  if (blank != std::string::npos) // 2400 BAUD,N,8,1 gives 2400
    DropInfo.baudRate = line[5].substr(0, blank);
  // Runs after the rate is set, since a name without a port from 1 to 15 replaces it with LOCAL; a
  // real port also clears localMode.
  if (ApplyPortRule())
    DropInfo.localMode = 0;
  DropInfo.recordLockingText = line[6];
  DropInfo.firstName = line[7];
  DropInfo.lastName = line[8];
  DropInfo.city = line[9];
  DropInfo.userName = DropInfo.firstName + " " + DropInfo.lastName;
  DropInfo.graphicsText = line[10];
  // Any text but 0 turns graphics on, so 1, 2 and an empty line all give -1.
  DropInfo.graphicsMode = StripLeadingBlanks(DropInfo.graphicsText) == "0" ? 0 : -1;
  DropInfo.securityLevel = ReadInt32Field(line[11], "securityLevel");
  DropInfo.minutesLeft = ReadInt16Field(line[12], "minutesLeft");
  DropInfo.optionalLastLine = line[13];
  DropInfo.nodeNumber = NodeFromFileName();
  DropInfo.localDisplay = -1;
  // Copied after the port rule, so a local call has LOCAL here as well.
  DropInfo.lockedRate = DropInfo.baudRate;
  SetLogonTimeToNow();
  DropInfo.timesOn = 1;
  DropInfo.lastCallDate = "01-01-80";
}

void WriteDorinfo() {
  DropFileWriter out;
  out.Put(1, StripBlanks(DropInfo.dropBbsName));
  out.Put(2, DropInfo.dropSysopFirst);
  out.Put(3, DropInfo.dropSysopLast);
  // A local call goes back as COM0 whatever name was read.
  out.Put(4, DropInfo.localMode ? "COM0" : DropInfo.portName);
  out.Put(5, DropInfo.dorinfoBaudLine);
  out.Put(6, DropInfo.recordLockingText);
  out.Put(7, DropInfo.firstName);
  out.Put(8, DropInfo.lastName);
  out.Put(9, DropInfo.city);
  out.Put(10, DropInfo.graphicsText);
  out.Put(11, SignedBlankField("securityLevel", DropInfo.securityLevel));
  out.Put(12, SignedBlankNumber(DropInfo.timeLeft));
  if (!DropInfo.optionalLastLine.empty())
    out.Put(13, DropInfo.optionalLastLine);
  out.Replace(dropFilePath, 1);
}
