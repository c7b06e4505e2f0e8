// TRIBBS.SYS: 18 text lines, read without stripping (only the lines named below are stripped), so
// that a name with trailing blanks goes back as it came. Line 18 names the sysop.
#include "dropfile/drop_rules.h"
#include "dropfile/getsys.h"
#include "dropfile/line_file.h"
#include "dropfile/putsys.h"
#include "platform/text.h"
#include "state/state.h"

namespace {

// Unlike in SFDOORS.DAT, the count is fixed: WriteTribbs puts all 18 lines, empty values included.
constexpr size_t kTribbsLines = 18;

// Splits at the first blank after stripping, so "Red Green Blue" gives the first name "Red" and
// the last name "Green Blue". An empty line empties sysopFullName but leaves the other two names
// alone.
void TakeSysopName(const std::string &line) {
  sysopFullName = StripBlanks(line);
  size_t blank = sysopFullName.find(' ');
  if (blank == std::string::npos)
    return; // one word: the configured first and last names stay
  sysopFirstName = sysopFullName.substr(0, blank);
  sysopLastName = sysopFullName.substr(blank + 1);
}

} // namespace

void ReadTribbs() {
  DropFileKind = kDropTribbs;
  // The false asks for unstripped lines, which is why the yes/no lines and the sysop's name are
  // stripped one by one below.
  DropLines line = ReadDropLines(dropFilePath, kTribbsLines, false, 2);
  DropInfo.recordNumber = ReadInt16Field(line[1], "recordNumber");          // 1
  DropInfo.userName = line[2];                                              // 2
  // The first name is the part before the first blank; a name without a blank leaves firstName as
  // it was.
  size_t blank = line[2].find(' ');
  if (blank != std::string::npos)
    DropInfo.firstName = line[2].substr(0, blank);
  DropInfo.password = line[3];                                              // 3
  DropInfo.securityLevel = ReadInt32Field(line[4], "securityLevel");       // 4
  DropInfo.expertMode = StripBlanks(line[5]);                               // 5
  DropInfo.ansiTerminal = YesFlag(StripBlanks(line[6]));                    // 6
  DropInfo.minutesLeft = ReadInt16Field(line[7], "minutesLeft");            // 7
  DropInfo.homePhone = line[8];                                             // 8
  DropInfo.city = line[9];                                                  // 9
  DropInfo.birthDate = line[10];                                            // 10
  DropInfo.nodeNumber = ReadInt16Field(line[11], "nodeNumber");             // 11
  DropInfo.portNumber = ReadInt16Field(line[12], "portNumber");             // 12
  // The text 0 means a local call; WriteTribbs turns LOCAL back into 0.
  DropInfo.baudRate = line[13] == "0" ? "LOCAL" : line[13];                 // 13
  DropInfo.lockedRate = line[14] == "0" ? DropInfo.baudRate : line[14];     // 14
  DropInfo.tribbsLine15 = line[15];                                         // 15
  DropInfo.errorCorrecting = YesFlag(StripBlanks(line[16]));                // 16
  DropInfo.dropBbsName = line[17];                                          // 17
  TakeSysopName(line[18]);                                                  // 18
  DropInfo.localDisplay = -1;
  // None of the lines gives a logon time, so the clock supplies it; timesOn and the last call date
  // likewise get fixed values.
  SetLogonTimeToNow();
  DropInfo.timesOn = 1;
  DropInfo.lastCallDate = "01-01-80";
}

void WriteTribbs() {
  DropFileWriter out;
  out.Put(1, PlainField("recordNumber", DropInfo.recordNumber));
  out.Put(2, DropInfo.userName);
  out.Put(3, DropInfo.password);
  out.Put(4, PlainField("securityLevel", DropInfo.securityLevel));
  out.Put(5, DropInfo.expertMode);
  out.Put(6, YesNo(DropInfo.ansiTerminal));
  // The time now left, not the minutesLeft that was read from this line.
  out.Put(7, PlainNumber(DropInfo.timeLeft));
  out.Put(8, DropInfo.homePhone);
  out.Put(9, DropInfo.city);
  out.Put(10, DropInfo.birthDate);
  out.Put(11, PlainField("nodeNumber", DropInfo.nodeNumber));
  out.Put(12, PlainField("portNumber", DropInfo.portNumber));
  out.Put(13, DropInfo.baudRate == "LOCAL" ? "0" : DropInfo.baudRate);
  out.Put(14, DropInfo.lockedRate == "LOCAL" ? "0" : DropInfo.lockedRate);
  out.Put(15, DropInfo.tribbsLine15);
  out.Put(16, YesNo(DropInfo.errorCorrecting));
  out.Put(17, DropInfo.dropBbsName);
  // TakeSysopName stored this stripped, so blanks around the sysop's name do not return to the
  // file.
  out.Put(18, sysopFullName);
  out.Replace(dropFilePath, 1);
}
