// SFDOORS.DAT: 32 or 33 text lines. The date of the last call and the logon minute are not in it
// and come from the clock; lines the door does not interpret are kept in sfdoorsLines.
#include "dropfile/clock_text.h"
#include "dropfile/drop_rules.h"
#include "dropfile/getsys.h"
#include "dropfile/line_file.h"
#include "dropfile/putsys.h"
#include "platform/text.h"
#include "state/state.h"

namespace {

constexpr size_t kSfdoorsLines = 33;

// Returns a reference, so what the Take functions store here is what the Put functions later
// write. Each slot is indexed by its line number in the file, counted from 1.
KeptLines<33> &Kept() { return DropInfo.sfdoorsLines; }

// Case does not matter; other text, an empty line included, counts as false.
bool IsTrue(const std::string &text) { return UpperCase(text) == "TRUE"; }

void TakeLines1To16(const DropLines &line) {
  DropInfo.recordNumber = ReadInt16Field(line[1], "recordNumber");        // 1
  DropInfo.userName = line[2];                                            // 2
  DropInfo.password = line[3];                                            // 3
  DropInfo.firstName = line[4];                                           // 4
  // A rate whose number is 0 becomes the word LOCAL, and PutLines1To16 turns that word back into
  // 0. Another rate stays text, so 38400 goes back as 38400.
  DropInfo.baudRate = NumberOf(line[5]) == 0 ? "LOCAL" : line[5];         // 5
  DropInfo.portNumber = ReadInt16Field(line[6], "portNumber");            // 6
  DropInfo.minutesLeft = ReadInt16Field(line[7], "minutesLeft");          // 7
  Kept().number[8] = ReadInt32Field(line[8], "sfdoorsLines8");            // 8
  Kept().text[9] = line[9];                                               // 9
  Kept().text[10] = line[10];                                             // 10
  // TRUE only switches the two flags on; other text leaves them as they were. The line goes back
  // from its kept text, so a later change to the flags does not alter it.
  if (IsTrue(line[10])) {
    DropInfo.ansiTerminal = -1;
    DropInfo.graphicsMode = -1;
  }
  DropInfo.securityLevel = ReadInt32Field(line[11], "securityLevel");     // 11
  DropInfo.uploads = ReadInt32Field(line[12], "uploads");                 // 12
  DropInfo.downloads = ReadInt32Field(line[13], "downloads");             // 13
  DropInfo.timeAllowed = ReadInt16Field(line[14], "timeAllowed");         // 14
  // Line 15: seconds since midnight as H:M without leading zeros (32400 gives 9:0).
  int32_t seconds = ReadInt32Field(line[15], "sfdoorsLines15");
  // The full count is kept because the H:M text loses the odd seconds: 32400 and 32430 both give
  // 9:0.
  Kept().number[15] = seconds;
  // The remainder within the hour gives the minutes: for 34530, 34530 / 3600 is 9 and 2130 / 60 is
  // 35, so the text is 9:35.
  DropInfo.logonTime = PlainNumber(seconds / 3600) + ":" + PlainNumber(seconds % 3600 / 60);
  Kept().number[16] = ReadInt32Field(line[16], "sfdoorsLines16");         // 16
}

void TakeLines17To33(const DropLines &line) {
  for (size_t number = 17; number <= 20; ++number)
    Kept().text[number] = line[number];
  // Flags are stored as -1 for true and 0 for false; PutLines17To33 tests only for nonzero.
  DropInfo.errorCorrecting = IsTrue(line[21]) ? -1 : 0;                   // 21
  Kept().text[22] = line[22];                                             // 22
  Kept().text[23] = line[23];                                             // 23
  DropInfo.nodeNumber = ReadInt16Field(line[24], "nodeNumber");           // 24
  Kept().number[25] = ReadInt32Field(line[25], "sfdoorsLines25");         // 25
  DropInfo.filesToday = ReadInt32Field(line[26], "filesToday");           // 26
  DropInfo.downloadKLimit = ReadInt32Field(line[27], "downloadKLimit");   // 27
  DropInfo.downloadKToday = ReadInt32Field(line[28], "downloadKToday");   // 28
  DropInfo.uploadK = ReadInt32Field(line[29], "uploadK");                 // 29
  DropInfo.downloadK = ReadInt32Field(line[30], "downloadK");             // 30
  DropInfo.homePhone = line[31];                                          // 31
  DropInfo.city = line[32];                                               // 32
  if (!line[33].empty())
    DropInfo.optionalLastLine = line[33];                                 // 33
}

void PutLines1To16(DropFileWriter &out) {
  out.Put(1, PlainField("recordNumber", DropInfo.recordNumber));
  out.Put(2, DropInfo.userName);
  out.Put(3, DropInfo.password);
  out.Put(4, DropInfo.firstName);
  // Undoes the LOCAL substitution made on reading, so the file holds a number again.
  out.Put(5, DropInfo.baudRate == "LOCAL" ? "0" : DropInfo.baudRate);
  out.Put(6, PlainField("portNumber", DropInfo.portNumber));
  out.Put(7, PlainNumber(DropInfo.timeLeft));
  out.Put(8, PlainField("sfdoorsLines8", Kept().number[8]));
  out.Put(9, Kept().text[9]);
  out.Put(10, Kept().text[10]);
  out.Put(11, PlainField("securityLevel", DropInfo.securityLevel));
  out.Put(12, PlainField("uploads", DropInfo.uploads));
  out.Put(13, PlainField("downloads", DropInfo.downloads));
  out.Put(14, PlainField("timeAllowed", DropInfo.timeAllowed));
  // Written from the kept seconds, not worked out from logonTime, which has no seconds in it.
  out.Put(15, PlainField("sfdoorsLines15", Kept().number[15]));
  out.Put(16, PlainField("sfdoorsLines16", Kept().number[16]));
}

void PutLines17To33(DropFileWriter &out) {
  out.Put(17, Kept().text[17]);
  out.Put(18, Kept().text[18]);
  out.Put(19, Kept().text[19]);
  out.Put(20, Kept().text[20]);
  // Written from the flag, so an original line such as true or an empty one comes back as TRUE or
  // FALSE.
  out.Put(21, DropInfo.errorCorrecting ? "TRUE" : "FALSE");
  out.Put(22, Kept().text[22]);
  out.Put(23, Kept().text[23]);
  out.Put(24, PlainField("nodeNumber", DropInfo.nodeNumber));
  out.Put(25, PlainField("sfdoorsLines25", Kept().number[25]));
  out.Put(26, PlainField("filesToday", DropInfo.filesToday));
  out.Put(27, PlainField("downloadKLimit", DropInfo.downloadKLimit));
  out.Put(28, PlainField("downloadKToday", DropInfo.downloadKToday));
  out.Put(29, PlainField("uploadK", DropInfo.uploadK));
  out.Put(30, PlainField("downloadK", DropInfo.downloadK));
  out.Put(31, DropInfo.homePhone);
  out.Put(32, DropInfo.city);
  if (!DropInfo.optionalLastLine.empty())
    out.Put(33, DropInfo.optionalLastLine);
}

} // namespace

void ReadSfdoors() {
  DropFileKind = kDropSfdoors;
  DropInfo.localDisplay = -1;
  DropInfo.lastCallDate = CurrentShortDate();
  SetLogonTimeToNow();
  // No line of this file supplies timesOn, so it is set to 1 here.
  DropInfo.timesOn = 1;
  DropLines line = ReadDropLines(dropFilePath, kSfdoorsLines, true, 3);
  // Line 15 gives the logon time; the logon minute stays the door's start, taken above.
  TakeLines1To16(line);
  TakeLines17To33(line);
}

// Lines are put in ascending order, and Replace is called only once the last one has been handed
// over.
void WriteSfdoors() {
  DropFileWriter out;
  PutLines1To16(out);
  PutLines17To33(out);
  out.Replace(dropFilePath, 1);
}
