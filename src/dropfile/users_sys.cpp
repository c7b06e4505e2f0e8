// USERS.SYS: the binary drop file of a newer PCBoard, one record of 258 bytes (version below
// 1500) or 285 (with the alias). Read on top of PCBOARD.SYS, PCBOARD.DAT and the user record;
// written back after them with the elapsed time, the call's date and the expiry as day numbers.
#include "dropfile/clock_text.h"
#include "dropfile/day_number.h"
#include "dropfile/drop_rules.h"
#include "dropfile/getsys.h"
#include "dropfile/pcboard.h"
#include "dropfile/putsys.h"
#include "dropfile/record_io.h"
#include "platform/text.h"
#include "state/state.h"

namespace {

constexpr size_t kVersion = 0;
constexpr size_t kWrittenFlag = 39;
constexpr RecordField kName{40, 26};
constexpr RecordField kCity{66, 25};
constexpr RecordField kPassword{91, 13};
constexpr RecordField kDataPhone{104, 14};
constexpr RecordField kHomePhone{118, 14};
constexpr size_t kLastCallDay = 132;
constexpr RecordField kLastCallTime{134, 6};
constexpr size_t kExpertMode = 140; // byte value 1 for yes
constexpr RecordField kProtocol{141, 1};
constexpr size_t kSecurityLevel = 145;
constexpr size_t kTimesOn = 147;
constexpr size_t kPageLength = 149; // one byte
constexpr size_t kUploads = 150;
constexpr size_t kDownloads = 152;
constexpr RecordField kComment{158, 31};
constexpr size_t kElapsed = 220;
constexpr size_t kExpiryDay = 222;
constexpr RecordField kAliasFlag{258, 1}; // long layout only
constexpr RecordField kAlias{259, 26};
constexpr int16_t kLongLayoutVersion = 1500;

PcbRecords &Records() { return DropInfo.pcbRecords; }

std::span<const char> Record() {
  return std::span<const char>(Records().usersSys.data(), Records().usersSysLength);
}

std::string UsersSysPath() { return dropFilePath; }

// Record 1 in the layout its version names. A file shorter than that record (a
// version-1530 file of 258 bytes) reads its missing bytes as NUL.
void ReadUsersSysRecord(int16_t location) {
  platform::SharedFile file(UsersSysPath(), platform::OpenMode::Read, location);
  Records().usersSys.fill('\0');
  std::span<char> all(Records().usersSys);
  ReadRecord(file, 1, all.first(kUsersSysShortSize), true, location);
  bool longLayout = FieldInt16(all, kVersion) >= kLongLayoutVersion;
  Records().usersSysLength = static_cast<int16_t>(longLayout ? kUsersSysLongSize : kUsersSysShortSize);
  if (longLayout)
    ReadRecord(file, 1, all, true, location);
  file.Close();
}

void TakeUsersSysFields() {
  std::span<const char> record = Record();
  DropInfo.userName = FieldStripped(record, kName);                           // 40
  DropInfo.city = FieldStripped(record, kCity);                               // 66
  DropInfo.password = FieldStripped(record, kPassword);                       // 91
  DropInfo.dataPhone = FieldStripped(record, kDataPhone);                     // 104
  DropInfo.homePhone = FieldStripped(record, kHomePhone);                     // 118
  DropInfo.expertMode = YesNo(FieldByte(record, kExpertMode) == 1);          // 140
  DropInfo.protocol = FieldBytes(record, kProtocol);                          // 141
  DropInfo.securityLevel = FieldInt16(record, kSecurityLevel);                // 145
  DropInfo.timesOn = FieldInt16(record, kTimesOn);                            // 147
  DropInfo.pageLength = FieldByte(record, kPageLength);                       // 149
  DropInfo.uploads = FieldInt16(record, kUploads);                            // 150
  DropInfo.downloads = FieldInt16(record, kDownloads);                        // 152
  DropInfo.userComment = FieldStripped(record, kComment);                     // 158
  if (record.size() < kUsersSysLongSize)
    return;
  bool aliasPresent = FieldBytes(record, kAliasFlag) != "0";                  // 258
  DropInfo.alias = aliasPresent ? FieldStripped(record, kAlias) : std::string(); // 259
}

// Into a copy: the elapsed time is counted from the value as read.
void WriteUsersSysRecord(int16_t location) {
  std::array<char, kUsersSysLongSize> copy = Records().usersSys;
  std::span<char> record(copy.data(), Records().usersSysLength);
  bool loggedOff = hangUpRequested != 0;
  PutByte(record, kWrittenFlag, 1);                                           // 39
  if (loggedOff)
    PutInt16(record, kLastCallDay, TodayDayNumber());                         // 132
  StoreText(record, kLastCallTime, LeftText(CurrentTimeText(), 5));           // 134
  StoreText(record, kProtocol, DropInfo.protocol);                            // 141
  PutInt16(record, kSecurityLevel, DropInfo.securityLevel);                   // 145
  PutByte(record, kPageLength, DropInfo.pageLength);                          // 149, 0 to 255
  PutInt16(record, kUploads, DropInfo.uploads);                               // 150
  PutInt16(record, kDownloads, DropInfo.downloads);                           // 152
  PutInt16(record, kElapsed,
           FieldInt16(record, kElapsed) + DropInfo.timeAdjust +
               (loggedOff ? DropInfo.minutesUsed : 0));                        // 220
  PutInt16(record, kExpiryDay, ExpiryDayNumber(DropInfo.expirationDate));     // 222
  if (record.size() == kUsersSysLongSize)
    StoreText(record, kAlias, DropInfo.alias);                                // 259
  platform::SharedFile file(UsersSysPath(), platform::OpenMode::ReadWrite, location);
  WriteRecord(file, 1, record, true, location);
  file.Close();
}

} // namespace

void ReadUsersSys() {
  DropFileKind = kDropUsersSys;
  ReadPcboardSysRecord(true, 2);
  TakePcboardRates();
  TakePcboardSysFields();
  ReadPcboardDat();
  ReadPcbUserRecord(6);
  ReadUsersSysRecord(7);
  TakeUsersSysFields();
}

void WriteUsersSys() {
  WritePcbUserRecord(1);
  if (hangUpRequested == 0) {
    WritePcboardSysRecord(false, 2);
  } else {
    WritePcboardSysRecord(true, 2);
    if (DropInfo.localMode == 0)          // a local call has no caller to log off
      AppendCallerLog(2);
  }
  WriteUsersSysRecord(3);
}
