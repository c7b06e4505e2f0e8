// DOOR.SYS: 52 text lines; read into DropInfo, written back in full, or short (32 or 33 lines)
// when the BBS wrote no directory lines.
#include "dropfile/drop_rules.h"
#include "dropfile/getsys.h"
#include "dropfile/line_file.h"
#include "dropfile/putsys.h"
#include "platform/text.h"
#include "state/state.h"

namespace {

constexpr size_t kDoorSysLines = 52;
constexpr int16_t kReadLocation = 2;  // the location HATCHWAY.ERR gives a failed read
constexpr int16_t kWriteLocation = 1; // and a failed write-back

// The port and the rates, the first of the lines read.
void TakeConnection(const DropLines &line) {
  DropInfo.portName = line[1];
  DropInfo.doorSysBaud = line[2];
  DropInfo.baudRate = line[2];
  if (UpperCase(DropInfo.portName) == "LOCAL")
    DropInfo.portName = "COM0:";
  ApplyPortRule();
}

// Each number's field name here must match the one its Put line uses, since a text that did not
// fit is found again by that name.
void TakeLines3To26(const DropLines &line) {
  DropInfo.dataBits = ReadInt16Field(line[3], "dataBits");           // 3
  DropInfo.nodeNumber = ReadInt16Field(line[4], "nodeNumber");       // 4
  DropInfo.lockedRate = line[5];                                     // 5
  // Only a capital Y alone sets these flags to -1; any other text gives 0 and goes back as N.
  DropInfo.localDisplay = YesFlag(line[6]);                          // 6
  DropInfo.printerOn = YesFlag(line[7]);                             // 7
  DropInfo.pageBell = YesFlag(line[8]);                              // 8
  DropInfo.callerAlarm = YesFlag(line[9]);                           // 9
  DropInfo.userName = line[10];                                      // 10
  DropInfo.city = line[11];                                          // 11
  DropInfo.homePhone = line[12];                                     // 12
  DropInfo.dataPhone = line[13];                                     // 13
  DropInfo.password = line[14];                                      // 14
  DropInfo.securityLevel = ReadInt32Field(line[15], "securityLevel"); // 15
  DropInfo.timesOn = ReadInt16Field(line[16], "timesOn");            // 16
  // Line 17: 03/14/88 and 03/14/1988 both become 03-14-88.
  DropInfo.lastCallDate =
      LeftText(line[17], 2) + "-" + MidText(line[17], 4, 2) + "-" + RightText(line[17], 2);
  DropInfo.secondsLeftText = line[18];                                   // 18
  DropInfo.minutesLeft = ReadInt16Field(line[19], "minutesLeft");        // 19
  DropInfo.graphicsText = UpperCase(line[20]);                           // 20
  // On for exactly GR and RIP; NG, for one, gives 0.
  DropInfo.graphicsMode =
      DropInfo.graphicsText == "GR" || DropInfo.graphicsText == "RIP" ? -1 : 0;
  DropInfo.pageLength = ReadInt16Field(line[21], "pageLength");          // 21
  DropInfo.expertMode = line[22];                                        // 22
  DropInfo.conferencesJoined = line[23];                                 // 23
  DropInfo.conference = line[24];                                        // 24
  DropInfo.expirationDate = line[25];                                    // 25
  DropInfo.recordNumber = ReadInt16Field(line[26], "recordNumber");      // 26
}

void TakeLines27To52(const DropLines &line) {
  DropInfo.protocol = line[27];                                          // 27
  DropInfo.uploads = ReadInt32Field(line[28], "uploads");                // 28
  DropInfo.downloads = ReadInt32Field(line[29], "downloads");            // 29
  DropInfo.downloadKToday = ReadInt32Field(line[30], "downloadKToday");  // 30
  DropInfo.downloadKLimit = ReadInt32Field(line[31], "downloadKLimit");  // 31
  DropInfo.birthDate = line[32];                                         // 32
  DropInfo.mainDir = line[33];                                           // 33
  DropInfo.genDir = line[34];                                            // 34
  DropInfo.sysopNameText = line[35];                                     // 35
  DropInfo.alias = line[36];                                             // 36
  DropInfo.eventTime = line[37];                                         // 37
  DropInfo.errorCorrecting = YesFlag(line[38]);                          // 38
  DropInfo.ngAnsi = line[39];                                            // 39
  // The text goes back as read and the flag is derived from it, so a line that is neither Y nor N
  // is not changed.
  DropInfo.recordLockingText = line[40];                                 // 40
  DropInfo.recordLocking = YesFlag(line[40]);
  DropInfo.defaultColor = ReadInt16Field(line[41], "defaultColor");      // 41
  DropInfo.timeCredits = ReadInt16Field(line[42], "timeCredits");        // 42
  DropInfo.lastScanDate = line[43];                                      // 43
  DropInfo.logonTime = line[44];                                         // 44
  // Hours come from the first two characters and minutes from the last two, so 14:05 gives 60 x 14
  // + 5 = 845.
  DropInfo.logonMinute = LogonMinuteOf(DropInfo.logonTime);
  DropInfo.lastCallTime = line[45];                                      // 45
  DropInfo.filesPerDay = ReadInt32Field(line[46], "filesPerDay");        // 46
  DropInfo.filesToday = ReadInt32Field(line[47], "filesToday");          // 47
  DropInfo.uploadK = ReadInt32Field(line[48], "uploadK");                // 48
  DropInfo.downloadK = ReadInt32Field(line[49], "downloadK");            // 49
  DropInfo.userComment = line[50];                                       // 50
  DropInfo.doorsOpened = ReadInt16Field(line[51], "doorsOpened");        // 51
  DropInfo.messagesLeft = ReadInt32Field(line[52], "messagesLeft");      // 52
}

// These lines belong to both the short and the full form, so they are put whatever the directory
// fields hold.
void PutLines1To32(DropFileWriter &out) {
  out.Put(1, DropInfo.portName);
  out.Put(2, DropInfo.doorSysBaud);
  out.Put(3, PlainField("dataBits", DropInfo.dataBits));
  out.Put(4, PlainField("nodeNumber", DropInfo.nodeNumber));
  out.Put(5, DropInfo.lockedRate);
  out.Put(6, YesNo(DropInfo.localDisplay));
  out.Put(7, YesNo(DropInfo.printerOn));
  out.Put(8, YesNo(DropInfo.pageBell));
  out.Put(9, YesNo(DropInfo.callerAlarm));
  out.Put(10, DropInfo.userName);
  out.Put(11, DropInfo.city);
  out.Put(12, DropInfo.homePhone);
  out.Put(13, DropInfo.dataPhone);
  out.Put(14, DropInfo.password);
  out.Put(15, PlainField("securityLevel", DropInfo.securityLevel));
  out.Put(16, PlainField("timesOn", DropInfo.timesOn));
  out.Put(17, DropInfo.lastCallDate);
  out.Put(18, DropInfo.secondsLeftText);
  // What is left now goes back, not the minutesLeft that was read. It has no noted text, so
  // PlainNumber does.
  out.Put(19, PlainNumber(DropInfo.timeLeft));
  out.Put(20, DropInfo.graphicsText);
  out.Put(21, PlainField("pageLength", DropInfo.pageLength));
  out.Put(22, DropInfo.expertMode);
  out.Put(23, DropInfo.conferencesJoined);
  out.Put(24, StripLeadingBlanks(DropInfo.conference));
  out.Put(25, DropInfo.expirationDate);
  out.Put(26, PlainField("recordNumber", DropInfo.recordNumber));
  out.Put(27, DropInfo.protocol);
  out.Put(28, PlainField("uploads", DropInfo.uploads));
  out.Put(29, PlainField("downloads", DropInfo.downloads));
  out.Put(30, PlainField("downloadKToday", DropInfo.downloadKToday));
  out.Put(31, PlainField("downloadKLimit", DropInfo.downloadKLimit));
  out.Put(32, DropInfo.birthDate);
}

void PutLines34To52(DropFileWriter &out) {
  out.Put(34, DropInfo.genDir);
  out.Put(35, DropInfo.sysopNameText);
  out.Put(36, DropInfo.alias);
  out.Put(37, DropInfo.eventTime);
  out.Put(38, YesNo(DropInfo.errorCorrecting));
  out.Put(39, DropInfo.ngAnsi);
  out.Put(40, DropInfo.recordLockingText);
  out.Put(41, PlainField("defaultColor", DropInfo.defaultColor));
  out.Put(42, PlainField("timeCredits", DropInfo.timeCredits));
  out.Put(43, DropInfo.lastScanDate);
  // For a file read without a logon time this is the door's start, as ReadDoorSys filled it in.
  out.Put(44, DropInfo.logonTime);
  out.Put(45, DropInfo.lastCallTime);
  out.Put(46, PlainField("filesPerDay", DropInfo.filesPerDay));
  out.Put(47, PlainField("filesToday", DropInfo.filesToday));
  out.Put(48, PlainField("uploadK", DropInfo.uploadK));
  out.Put(49, PlainField("downloadK", DropInfo.downloadK));
  out.Put(50, DropInfo.userComment);
  out.Put(51, PlainField("doorsOpened", DropInfo.doorsOpened));
  out.Put(52, PlainField("messagesLeft", DropInfo.messagesLeft));
}

} // namespace

void ReadDoorSys() {
  DropFileKind = kDropDoorSys;
  // Asks for 52 lines even of a short file; later steps go by which fields came out empty.
  DropLines line = ReadDropLines(dropFilePath, kDoorSysLines, true, kReadLocation);
  TakeConnection(line);
  TakeLines3To26(line);
  TakeLines27To52(line);
  if (DropInfo.logonTime.empty()) // no logon time given, so the door's start counts
    SetLogonTimeToNow();
}

// Writes one of three lengths: 32 lines when mainDir is empty, 33 when just genDir is, 52 when
// both are there.
void WriteDoorSys() {
  DropFileWriter out;
  PutLines1To32(out);
  // A DOOR.SYS of the short kind goes back short.
  if (!DropInfo.mainDir.empty()) {
    out.Put(33, DropInfo.mainDir);
    if (!DropInfo.genDir.empty())
      PutLines34To52(out);
  }
  // Replace gets the path only now, so all lines have to be put before it.
  out.Replace(dropFilePath, kWriteLocation);
}
