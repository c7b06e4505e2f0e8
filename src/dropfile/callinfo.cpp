// CALLINFO.BBS: 36 text lines whose connect rate is a one-digit code. Lines the door does not
// interpret are kept in callinfoLines and written back in their places.
#include "dropfile/drop_rules.h"
#include "dropfile/getsys.h"
#include "dropfile/line_file.h"
#include "dropfile/putsys.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr size_t kCallinfoLines = 36;

// Line 2, both ways.
constexpr std::array<std::pair<const char *, const char *>, 6> kRateCodes{{
    {"0", "2400"},
    {"1", "300"},
    {"2", "1200"},
    {"3", "9600"},
    {"4", "19200"},
    {"5", "LOCAL"},
}};

// Compares the whole text, so 3 gives 9600, while 38400, which is no code, passes through here and
// again through CodeOfRate on the way back.
std::string RateOfCode(const std::string &code) {
  for (const auto &[c, rate] : kRateCodes)
    if (code == c)
      return rate;
  return code; // not a code: the rate as written
}

std::string CodeOfRate(const std::string &rate) {
  for (const auto &[code, r] : kRateCodes)
    if (rate == r)
      return code;
  return rate; // no code for it: give back the text that was read
}

KeptLines<36> &Kept() { return DropInfo.callinfoLines; }

void TakeLines3To27(const DropLines &line) {
  DropInfo.city = line[3];                                                    // 3
  DropInfo.securityLevel = ReadInt32Field(line[4], "securityLevel");          // 4
  DropInfo.minutesLeft = ReadInt16Field(line[5], "minutesLeft");              // 5
  DropInfo.graphicsText = line[6];                                            // 6
  DropInfo.graphicsMode = line[6] == "COLOR" ? -1 : 0;
  DropInfo.password = line[7];                                                // 7
  // A record number of 40000 is held at 32767 and its text noted under this name; PlainField must
  // get the same name to give 40000 back.
  DropInfo.recordNumber = ReadInt16Field(line[8], "recordNumber");            // 8
  Kept().text[10] = line[10];                                                 // 10
  Kept().text[11] = line[11];                                                 // 11
  // The first five characters of 09:30:15 give 09:30, from which LogonMinuteOf makes 60 x 9 + 30 =
  // 570. The full line stays in Kept() for the write-back.
  DropInfo.logonTime = StripBlanks(LeftText(line[11], 5));
  DropInfo.logonMinute = LogonMinuteOf(DropInfo.logonTime);
  DropInfo.conferencesJoined = line[12];                                      // 12
  DropInfo.filesToday = ReadInt32Field(line[13], "filesToday");               // 13
  DropInfo.downloadKLimit = ReadInt32Field(line[14], "downloadKLimit");       // 14
  DropInfo.downloadKToday = ReadInt32Field(line[15], "downloadKToday");       // 15
  Kept().number[16] = ReadInt32Field(line[16], "callinfoLines16");            // 16
  DropInfo.homePhone = line[17];                                              // 17
  Kept().text[18] = line[18];                                                 // 18: 03/14/96 10:30
  DropInfo.lastCallDate = LeftText(line[18], 8);
  std::replace(DropInfo.lastCallDate.begin(), DropInfo.lastCallDate.end(), '/', '-');
  DropInfo.expertMode = line[19];                                             // 19
  DropInfo.protocol = line[20];                                               // 20
  DropInfo.lastScanDate = line[21];                                           // 21
  DropInfo.timesOn = ReadInt16Field(line[22], "timesOn");                     // 22
  DropInfo.pageLength = ReadInt16Field(line[23], "pageLength");               // 23
  Kept().text[24] = line[24];                                                 // 24
  DropInfo.uploads = ReadInt32Field(line[25], "uploads");                     // 25
  DropInfo.downloads = ReadInt32Field(line[26], "downloads");                 // 26
  Kept().text[27] = line[27];                                                 // 27
}

// Each of these only when the line is there.
void TakeLines31To36(const DropLines &line) {
  if (!line[31].empty())
    DropInfo.lockedRate = line[31];                                           // 31
  if (!line[32].empty())
    Kept().text[32] = line[32];                                               // 32
  if (!line[33].empty()) {                                                    // 33
    Kept().text[33] = line[33];
    DropInfo.errorCorrecting = line[33].find("MNP") != std::string::npos ? -1 : 0;
  }
  if (!line[34].empty())
    Kept().text[34] = line[34];                                               // 34
  if (!line[35].empty()) {                                                    // 35
    int16_t node = ReadInt16Field(line[35], "nodeNumber");
    DropInfo.nodeNumber = node < 1 ? int16_t{1} : node;
  }
  if (!line[36].empty())
    Kept().text[36] = line[36];                                               // 36
}

void PutLines1To18(DropFileWriter &out) {
  out.Put(1, DropInfo.userName);
  out.Put(2, CodeOfRate(DropInfo.baudRate));
  out.Put(3, DropInfo.city);
  out.Put(4, PlainField("securityLevel", DropInfo.securityLevel));
  // The minutes left now, not the minutesLeft that was read; no text was noted for it, hence
  // PlainNumber.
  out.Put(5, PlainNumber(DropInfo.timeLeft));
  out.Put(6, DropInfo.graphicsText);
  out.Put(7, DropInfo.password);
  out.Put(8, PlainField("recordNumber", DropInfo.recordNumber));
  out.Put(9, PlainNumber(DropInfo.minutesUsed));
  out.Put(10, Kept().text[10]);
  out.Put(11, Kept().text[11]);
  out.Put(12, DropInfo.conferencesJoined);
  out.Put(13, PlainField("filesToday", DropInfo.filesToday));
  out.Put(14, PlainField("downloadKLimit", DropInfo.downloadKLimit));
  out.Put(15, PlainField("downloadKToday", DropInfo.downloadKToday));
  out.Put(16, PlainField("callinfoLines16", Kept().number[16]));
  out.Put(17, DropInfo.homePhone);
  out.Put(18, Kept().text[18]);
}

void PutLines19To36(DropFileWriter &out) {
  out.Put(19, DropInfo.expertMode);
  out.Put(20, DropInfo.protocol);
  out.Put(21, DropInfo.lastScanDate);
  out.Put(22, PlainField("timesOn", DropInfo.timesOn));
  out.Put(23, PlainField("pageLength", DropInfo.pageLength));
  out.Put(24, Kept().text[24]);
  out.Put(25, PlainField("uploads", DropInfo.uploads));
  out.Put(26, PlainField("downloads", DropInfo.downloads));
  out.Put(27, Kept().text[27]);
  out.Put(28, Kept().text[28]);
  out.Put(29, DropInfo.portName);
  out.Put(30, DropInfo.birthDate);
  out.Put(31, DropInfo.lockedRate);
  out.Put(32, Kept().text[32]);
  // The kept text, since errorCorrecting is a bare flag and could not give the line back.
  out.Put(33, Kept().text[33]);
  out.Put(34, Kept().text[34]);
  out.Put(35, PlainField("nodeNumber", DropInfo.nodeNumber));
  out.Put(36, Kept().text[36]);
}

} // namespace

void ReadCallinfo() {
  DropFileKind = kDropCallinfo;
  DropLines line = ReadDropLines(dropFilePath, kCallinfoLines, true, 2);
  DropInfo.userName = line[1];
  DropInfo.baudRate = RateOfCode(line[2]);
  if (line[2] == "5")
    DropInfo.localMode = 1;
  TakeLines3To27(line);
  Kept().text[28] = line[28];
  if (UpperCase(line[28]) == "LOCAL") {
    DropInfo.baudRate = "LOCAL";
    DropInfo.localMode = 1;
  }
  DropInfo.portName = line[29];
  // Must follow both portName and the rate: it reads the first and, for a local call, replaces the
  // second with LOCAL.
  ApplyPortRule();
  DropInfo.birthDate = line[30];
  DropInfo.nodeNumber = 1;
  TakeLines31To36(line);
  DropInfo.localDisplay = -1;
}

// All 36 lines are put, in order, also those from 31 on that the file read may have lacked. The 1
// is the location reported for a failed write-back.
void WriteCallinfo() {
  DropFileWriter out;
  PutLines1To18(out);
  PutLines19To36(out);
  out.Replace(dropFilePath, 1);
}
