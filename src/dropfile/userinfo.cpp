// USERINFO.DAT: 19 text lines read on top of the DOOR.SYS beside it; its lines replace the
// DOOR.SYS values of the same fields. Only USERINFO.DAT is written back.
#include "dropfile/drop_rules.h"
#include "dropfile/getsys.h"
#include "dropfile/line_file.h"
#include "dropfile/putsys.h"
#include "platform/text.h"
#include "state/state.h"

namespace {

// The highest line number used below; line[1] is the first line of the file.
constexpr size_t kUserinfoLines = 19;

// Shared by ReadUserinfo and WriteUserinfo: a line is stored under its own number, as text or as a
// number, and must be written from the same array it was read into.
KeptLines<19> &Kept() { return DropInfo.userinfoLines; }

} // namespace

// DOOR.SYS is not read here, so it has to be read before this runs; read afterwards, its values
// would replace these.
void ReadUserinfo() {
  DropFileKind = kDropUserinfo;
  DropLines line = ReadDropLines(dropFilePath, kUserinfoLines, true, 2);
  DropInfo.userName = line[1];                                             // 1
  // Taken as it stands, with no change of 0 to LOCAL, and written back the same way.
  DropInfo.baudRate = line[2];                                             // 2
  Kept().text[3] = line[3];                                                // 3
  DropInfo.ngAnsi = line[4];                                               // 4
  DropInfo.errorCorrecting = YesFlag(line[5]);                             // 5
  // The whole line is kept because logonTime takes only its first five characters: 09:05:33 gives
  // 09:05, and the seconds would be lost on writing.
  Kept().text[6] = line[6];                                                // 6
  DropInfo.logonTime = StripBlanks(LeftText(line[6], 5));
  // Worked out from logonTime, so it must follow the line above; otherwise it would belong to the
  // earlier logon time.
  DropInfo.logonMinute = LogonMinuteOf(DropInfo.logonTime);
  Kept().text[7] = line[7];                                                // 7
  DropInfo.minutesLeft = ReadInt16Field(line[8], "minutesLeft");           // 8
  Kept().text[9] = line[9];                                                // 9
  Kept().number[10] = ReadInt16Field(line[10], "userinfoLines10");         // 10
  Kept().number[11] = ReadInt16Field(line[11], "userinfoLines11");         // 11
  Kept().text[12] = line[12];                                              // 12
  Kept().number[13] = ReadInt16Field(line[13], "userinfoLines13");         // 13
  Kept().text[14] = line[14];                                              // 14
  DropInfo.alias = line[15];                                               // 15
  Kept().text[16] = line[16];                                              // 16
  Kept().number[17] = ReadInt32Field(line[17], "userinfoLines17");         // 17
  Kept().number[18] = ReadInt32Field(line[18], "userinfoLines18");         // 18
  DropInfo.lastScanDate = line[19];                                        // 19
}

void WriteUserinfo() {
  DropFileWriter out;
  out.Put(1, DropInfo.userName);
  out.Put(2, DropInfo.baudRate);
  out.Put(3, Kept().text[3]);
  out.Put(4, DropInfo.ngAnsi);
  out.Put(5, YesNo(DropInfo.errorCorrecting));
  // The original line, not logonTime, so whatever followed the first five characters survives.
  out.Put(6, Kept().text[6]);
  out.Put(7, Kept().text[7]);
  out.Put(8, PlainNumber(DropInfo.timeLeft));
  out.Put(9, Kept().text[9]);
  out.Put(10, PlainField("userinfoLines10", Kept().number[10]));
  out.Put(11, PlainField("userinfoLines11", Kept().number[11]));
  out.Put(12, Kept().text[12]);
  out.Put(13, PlainField("userinfoLines13", Kept().number[13]));
  out.Put(14, Kept().text[14]);
  out.Put(15, DropInfo.alias);
  out.Put(16, Kept().text[16]); // "Y" when the door logged the caller off (set by the end of call)
  out.Put(17, PlainField("userinfoLines17", Kept().number[17]));
  out.Put(18, PlainField("userinfoLines18", Kept().number[18]));
  // Stripped on the way out as well, so blanks added to the date since the read do not reach the
  // file.
  out.Put(19, StripBlanks(DropInfo.lastScanDate));
  out.Replace(dropFilePath, 1);
}
