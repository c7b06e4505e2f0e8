// GTUSER.BBS: the caller in one line of blank-separated words, with a security letter in front and
// the logon time at the end. The port and the node come from the configuration; no write-back.
#include "dropfile/clock_text.h"
#include "dropfile/drop_rules.h"
#include "dropfile/getsys.h"
#include "dropfile/line_file.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr size_t kFieldCount = 8;

int32_t SecurityOfLetter(const std::string &line) {
  int c = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
  if (c >= '0' && c <= '9')
    return 110 - c; // "0" 62 ... "9" 53
  if (c >= 'A' && c <= 'Z')
    return 117 - c; // "A" 52 ... "Z" 27
  if (c >= 'a' && c <= 'z')
    return 123 - c; // "a" 26 ... "z" 1
  return 63;
}

// Fields 1 to 8 lie between the blanks b1 to b9: each blank is the next after the one before,
// except b7, which is looked for from two past b6. A field whose closing blank is missing (a
// line with fewer words) is empty.
std::array<std::string, kFieldCount + 1> FieldsOf(const std::string &line) {
  std::array<size_t, kFieldCount + 2> blank{}; // blank[k] is bk, 0-based
  size_t from = 0;
  for (size_t k = 1; k <= kFieldCount + 1; ++k) {
    if (k > 1 && from != std::string::npos)
      from = blank[k - 1] + (k == 7 ? 2 : 1);
    blank[k] = from == std::string::npos ? std::string::npos : line.find(' ', from);
    from = blank[k];
  }
  std::array<std::string, kFieldCount + 1> field;
  for (size_t k = 1; k <= kFieldCount; ++k)
    if (blank[k + 1] != std::string::npos)
      field[k] = StripBlanks(line.substr(blank[k], blank[k + 1] - blank[k]));
  return field;
}

void TakeRateWord(const std::string &word) {
  size_t comma = word.find(',');
  if (comma != std::string::npos) { // 19200,2400: locked rate, then the connect rate
    DropInfo.lockedRate = StripLeadingBlanks(word.substr(0, comma));
    DropInfo.baudRate = StripTrailingBlanks(word.substr(comma + 1));
  } else {
    DropInfo.baudRate = word;
  }
  if (word.find("LOCAL") != std::string::npos) {
    DropInfo.baudRate = "LOCAL";
    DropInfo.localMode = 1;
  }
}

} // namespace

void ReadGtuser() {
  DropFileKind = kDropGtuser;
  DropLines lines = ReadDropLines(dropFilePath, 1, true, 2);
  const std::string &line = lines[1];
  DropInfo.securityLevel = SecurityOfLetter(line);
  std::array<std::string, kFieldCount + 1> field = FieldsOf(line);
  DropInfo.firstName = field[1];
  DropInfo.lastName = field[2] == ";" ? " " : field[2]; // ";": no last name
  DropInfo.userName = DropInfo.firstName + " " + DropInfo.lastName;
  TakeRateWord(field[4]);
  DropInfo.graphicsMode = field[5] == "ANSI" ? -1 : 0;
  DropInfo.lastCallDate = field[6];
  int64_t minutesAllowed = NumberOf(field[8]);
  DropInfo.logonTime = RightText(line, 5);
  DropInfo.logonMinute = LogonMinuteOf(DropInfo.logonTime);
  int64_t elapsed = CurrentMinuteOfDay() - DropInfo.logonMinute;
  if (elapsed < 0) // logged on before midnight, the door opened after it
    elapsed += 1440;
  int64_t minutesLeft = NumberOf(field[7]);
  if (minutesLeft > minutesAllowed)
    minutesLeft = minutesAllowed;
  // Held to 32 bits first, so that taking off the minutes used cannot overflow.
  minutesLeft = std::clamp<int64_t>(minutesLeft, INT32_MIN, INT32_MAX);
  DropInfo.minutesLeft = Saturate16(minutesLeft - elapsed);
  DropInfo.localDisplay = -1;
}
