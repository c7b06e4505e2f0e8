// PCBOARD.SYS: the 128-byte binary drop file of a PCBoard call. Read with PCBOARD.DAT and the
// caller's user record; written back in place, or replaced by the log-off record.
#include "dropfile/drop_rules.h"
#include "dropfile/getsys.h"
#include "dropfile/pcboard.h"
#include "dropfile/putsys.h"
#include "dropfile/record_io.h"
#include "platform/process.h"
#include "platform/text.h"
#include "state/state.h"

namespace {

// Record 1 of PCBOARD.SYS.
constexpr RecordField kDisplayFlag{0, 2}; // "-1" on, " 0" off
constexpr RecordField kPrinterFlag{2, 2};
constexpr RecordField kPageBellFlag{4, 2};
constexpr RecordField kCallerAlarmFlag{6, 2};
constexpr RecordField kSysopFlag{8, 1};
constexpr RecordField kErrorCorrectedFlag{9, 2};
constexpr RecordField kGraphics{11, 1};
constexpr RecordField kNodeChat{12, 1};
constexpr RecordField kLockedRate{13, 5};
constexpr RecordField kConnectRate{18, 5};
constexpr size_t kRecordNumber = 23;
constexpr RecordField kFirstName{25, 15};
constexpr RecordField kPassword{40, 12};
constexpr size_t kLogonMinute = 52;
constexpr size_t kMinutesUsed = 54;
constexpr RecordField kLogonTime{56, 5};
constexpr size_t kTimeAllowed = 61;
constexpr size_t kDownloadKAllowed = 63;
constexpr RecordField kConference{65, 1};
constexpr RecordField kLanguage{80, 4};
constexpr RecordField kFullName{84, 25};
constexpr size_t kMinutesLeft = 109;
constexpr size_t kNodeNumber = 111;
constexpr size_t kPortDigit = 125;

// Both the readers and the write-back work on this one buffer in DropInfo, so bytes the door has
// no field for survive from read to write.
std::array<char, kPcboardSysSize> &Record() { return DropInfo.pcbRecords.pcboardSys; }

// Only the exact text "-1" counts as on; " 0", blanks or the NULs of a short file give 0.
int16_t FlagOf(RecordField field) { return FieldBytes(Record(), field) == "-1" ? -1 : 0; }

// Touches bytes 0 to 8 only, because both forms of the write-back share it. Any nonzero flag is
// stored as "-1", and an empty pcbSysopFlag leaves byte 8 blank.
void StoreFlags(std::span<char> record) {
  StoreText(record, kDisplayFlag, DropInfo.localDisplay ? "-1" : " 0");
  StoreText(record, kPrinterFlag, DropInfo.printerOn ? "-1" : " 0");
  StoreText(record, kPageBellFlag, DropInfo.pageBell ? "-1" : " 0");
  StoreText(record, kCallerAlarmFlag, DropInfo.callerAlarm ? "-1" : " 0");
  StoreText(record, kSysopFlag, DropInfo.pcbSysopFlag);
}

// The normal write-back column; every other byte stays as read.
void StoreNormalWriteBack(std::span<char> record) {
  StoreFlags(record);                                             // 0 to 8
  StoreText(record, kGraphics, DropInfo.graphicsText);            // 11
  StoreText(record, kNodeChat, DropInfo.pcbNodeChat);             // 12
  PutInt16(record, kMinutesUsed, DropInfo.minutesUsed);           // 54
  // Back from bytes to whole K, the reverse of the read: 100 K is held as 102400, and after 1000
  // bytes are used 101400 / 1024 stores 99.
  PutInt16(record, kDownloadKAllowed, DropInfo.downloadBytesAllowed / 1024); // 63
  if (DropFileKind == kDropPcboardSys)                            // 80: USERS.SYS leaves it
    StoreText(record, kLanguage, StripBlanks(DropInfo.pcbLanguage));
  // This field was read into minutesLeft, but the running counter timeLeft is what goes back.
  PutInt16(record, kMinutesLeft, DropInfo.timeLeft);              // 109
}

} // namespace

std::string PcboardSysPath() {
  if (DropFileKind != kDropUsersSys)
    return dropFilePath;
  return LeftText(dropFilePath, dropFilePath.size() - std::min<size_t>(9, dropFilePath.size())) +
         "PCBOARD.SYS";
}

void ReadPcboardSysRecord(bool stopWhenShort, int16_t location) {
  platform::SharedFile file(PcboardSysPath(), platform::OpenMode::Read, location);
  // The size has to be checked before the read, since ReadRecord fills missing bytes with NUL and
  // reports nothing.
  if (stopWhenShort && file.Size() < static_cast<int64_t>(kPcboardSysSize)) {
    file.Close();
    throw DropFileStop{"Error reading PCBOARD.SYS"};
  }
  // Past the end is allowed, so even an empty file gives a record of NULs; its connect rate then
  // strips to empty and TakePcboardRates ends the call.
  ReadRecord(file, 1, Record(), true, location);
  file.Close();
}

// Needs the record already read, and runs before the other fields are taken so that a call without
// a caller stops before PCBOARD.DAT or the user file is opened.
void TakePcboardRates() {
  DropInfo.baudRate = UpperCase(FieldStripped(Record(), kConnectRate)); // 18
  DropInfo.lockedRate = FieldStripped(Record(), kLockedRate);          // 13
  // No connect rate: the BBS is not handing over a caller; leave without a word or a write-back.
  if (DropInfo.baudRate.empty())
    platform::EndProcess(0);
}

void TakePcboardSysFields() {
  const std::array<char, kPcboardSysSize> &record = Record();
  bool pcboardSys = DropFileKind == kDropPcboardSys;
  DropInfo.localDisplay = FlagOf(kDisplayFlag);                         // 0
  DropInfo.printerOn = FlagOf(kPrinterFlag);                            // 2
  DropInfo.pageBell = FlagOf(kPageBellFlag);                            // 4
  DropInfo.callerAlarm = FlagOf(kCallerAlarmFlag);                      // 6
  // Stripped, so a blank or NUL flag becomes empty; ReadPcboardDat tests for that before it sets
  // "X".
  DropInfo.pcbSysopFlag = FieldStripped(record, kSysopFlag);            // 8
  DropInfo.errorCorrecting = FlagOf(kErrorCorrectedFlag);               // 9
  DropInfo.graphicsMode = FieldBytes(record, kGraphics) == "Y" ? -1 : 0; // 11
  // Derived from the mode, not copied from the record; the normal write-back stores this text in
  // byte 11.
  DropInfo.graphicsText = YesNo(DropInfo.graphicsMode);
  DropInfo.pcbNodeChat = FieldBytes(record, kNodeChat);                 // 12
  // Picks the caller's record in the user file; a zero or negative number is refused there by
  // RecordOffset.
  DropInfo.recordNumber = FieldInt16(record, kRecordNumber);            // 23
  DropInfo.firstName = FieldStripped(record, kFirstName);               // 25
  if (pcboardSys)
    DropInfo.password = FieldStripped(record, kPassword);               // 40
  DropInfo.logonMinute = FieldInt16(record, kLogonMinute);              // 52
  DropInfo.logonTime = FieldBytes(record, kLogonTime);                  // 56
  DropInfo.timeAllowed = FieldInt16(record, kTimeAllowed);              // 61
  // The product is computed as int, so the largest value, 32767 K, gives 33553408 without
  // overflow.
  DropInfo.downloadBytesAllowed = FieldInt16(record, kDownloadKAllowed) * 1024; // 63
  DropInfo.conference = FieldBytes(record, kConference);                // 65
  if (pcboardSys)
    DropInfo.pcbLanguage = FieldBytes(record, kLanguage);               // 80
  if (pcboardSys)
    DropInfo.userName = FieldStripped(record, kFullName);               // 84
  DropInfo.minutesLeft = FieldInt16(record, kMinutesLeft);              // 109
  DropInfo.nodeNumber = FieldByte(record, kNodeNumber);                 // 111
  char port = record[kPortDigit];                                       // 125
  // One digit only: "2" gives port 2, and a blank, NUL or letter gives 0.
  DropInfo.portNumber = port >= '0' && port <= '9' ? static_cast<int16_t>(port - '0') : 0;
}

void WritePcboardSysRecord(bool logOff, int16_t location) {
  // A copy, so building the log-off form does not wipe the record held in DropInfo.
  std::array<char, kPcboardSysSize> record = Record();
  if (logOff) {
    // The fill must come before StoreFlags, or it would blank the flags as well.
    record.fill(' '); // 9 to 127: blanks
    StoreFlags(record);
  } else {
    StoreNormalWriteBack(record);
  }
  platform::SharedFile file(PcboardSysPath(), platform::OpenMode::ReadWrite, location);
  WriteRecord(file, 1, record, true, location);
  file.Close();
}

// The order matters. The kind comes first because the path and the choice of fields depend on it.
// PCBOARD.DAT follows the fields because its sysop rule applies only when the record left the flag
// empty. The user record comes last: it needs recordNumber from PCBOARD.SYS and usersFilePath from
// PCBOARD.DAT.
void ReadPcboardSys() {
  DropFileKind = kDropPcboardSys;
  ReadPcboardSysRecord(false, 2);
  TakePcboardRates();
  TakePcboardSysFields();
  ReadPcboardDat();
  ReadPcbUserRecord(6);
}

// The user record goes first, so if that write throws, PCBOARD.SYS is still as the BBS left it.
// Each step passes its own location, 1 to 4, which tells a failure apart.
void WritePcboardSys() {
  WritePcbUserRecord(1);
  if (hangUpRequested == 0) { // a normal end
    WritePcboardSysRecord(false, 2);
    return;
  }
  WritePcboardSysRecord(true, 3); // the door logged the caller off
  AppendCallerLog(4);
}
