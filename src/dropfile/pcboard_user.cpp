// The PCBoard user file: 400-byte records, the caller's at recordNumber. The door reads a few
// fields of it and writes them back in place; every other byte goes back as read.
#include "dropfile/getsys.h"
#include "dropfile/pcboard.h"
#include "dropfile/record_io.h"
#include "platform/text.h"

namespace {

constexpr RecordField kCity{25, 24};
constexpr RecordField kDataPhone{61, 13};
constexpr RecordField kHomePhone{74, 13};
constexpr RecordField kLastCallDate{87, 6}; // YYMMDD
constexpr RecordField kExpertMode{98, 1};
constexpr RecordField kProtocol{99, 1};
constexpr RecordField kLastScanDate{101, 6};
constexpr size_t kSecurityLevel = 107; // one byte
constexpr size_t kTimesOn = 108;
constexpr size_t kPageLength = 110; // one byte
constexpr size_t kUploads = 111;
constexpr size_t kDownloads = 113;
constexpr RecordField kComment{123, 30};
constexpr RecordField kExpirationDate{185, 6}; // YYMMDD

// The whole 400-byte record stays here between read and write, including the bytes no field names.
std::array<char, kPcbUserRecordSize> &Record() { return DropInfo.pcbRecords.userRecord; }

// YYMMDD as MM-DD-YY, and back.
std::string LastCallDateOf(std::string_view yymmdd) {
  // "940315" becomes "03-15-94"; the text positions count from 1.
  return MidText(yymmdd, 3, 2) + "-" + MidText(yymmdd, 5, 2) + "-" + LeftText(yymmdd, 2);
}
// "03-15-94" gives "94", "03" and "15", joined as "940315". The separators are skipped by
// position, so the text must have two digits in each part.
std::string YymmddOf(std::string_view mmddyy) {
  return RightText(mmddyy, 2) + LeftText(mmddyy, 2) + MidText(mmddyy, 4, 2);
}

// Fields taken with FieldBytes keep their padding and go back unchanged if the door leaves them
// alone. Those taken with FieldStripped lose it, and StoreText pads them again with blanks, even
// where the file had NULs.
void TakeAllFields(const std::array<char, kPcbUserRecordSize> &record) {
  DropInfo.city = FieldStripped(record, kCity);                                   // 25
  DropInfo.dataPhone = FieldStripped(record, kDataPhone);                         // 61
  DropInfo.homePhone = FieldStripped(record, kHomePhone);                         // 74
  DropInfo.lastCallDate = LastCallDateOf(FieldStripped(record, kLastCallDate));   // 87
  DropInfo.expertMode = FieldBytes(record, kExpertMode);                          // 98
  DropInfo.protocol = FieldBytes(record, kProtocol);                              // 99
  DropInfo.lastScanDate = FieldBytes(record, kLastScanDate);                      // 101
  // Read as an unsigned byte, so a level of 200 stays 200 instead of turning negative.
  DropInfo.securityLevel = FieldByte(record, kSecurityLevel);                     // 107
  DropInfo.timesOn = FieldInt16(record, kTimesOn);                                // 108
  DropInfo.pageLength = FieldByte(record, kPageLength);                           // 110
  DropInfo.uploads = FieldInt16(record, kUploads);                                // 111
  DropInfo.downloads = FieldInt16(record, kDownloads);                            // 113
  DropInfo.userComment = FieldBytes(record, kComment);                            // 123
  DropInfo.expirationDate = FieldBytes(record, kExpirationDate);                  // 185
}

// A USERS.SYS call takes the rest of the caller from USERS.SYS.
void TakeDates(const std::array<char, kPcbUserRecordSize> &record) {
  // Both dates are kept as raw YYMMDD text; only the last call date is turned into MM-DD-YY.
  DropInfo.lastScanDate = FieldBytes(record, kLastScanDate);
  DropInfo.expirationDate = FieldBytes(record, kExpirationDate);
  DropInfo.lastCallDate = LastCallDateOf(FieldStripped(record, kLastCallDate));
}

} // namespace

// usersFilePath and recordNumber must be set before this call, from PCBOARD.DAT and PCBOARD.SYS.
void ReadPcbUserRecord(int16_t location) {
  platform::SharedFile file(DropInfo.usersFilePath, platform::OpenMode::Read, location);
  // No reading past the end here: in a file of 800 bytes, record 3 would begin at 800 and is a
  // thrown error, not a caller made of NULs.
  ReadRecord(file, DropInfo.recordNumber, Record(), false, location);
  file.Close();
  // Both kinds load the full record into the buffer; the kind only decides which fields DropInfo
  // takes from it.
  if (DropFileKind == kDropUsersSys)
    TakeDates(Record());
  else
    TakeAllFields(Record());
}

// Changes the shared buffer itself, so ReadPcbUserRecord must have filled it first; otherwise the
// bytes between the fields would not be the caller's. All the fields are stored for either kind,
// so a USERS.SYS call must have filled in the ones TakeDates skips.
void WritePcbUserRecord(int16_t location) {
  std::array<char, kPcbUserRecordSize> &record = Record();
  StoreText(record, kCity, DropInfo.city);                             // 25
  StoreText(record, kDataPhone, DropInfo.dataPhone);                   // 61
  StoreText(record, kHomePhone, DropInfo.homePhone);                   // 74
  // Back to YYMMDD, since DropInfo holds this date as MM-DD-YY.
  StoreText(record, kLastCallDate, YymmddOf(DropInfo.lastCallDate));   // 87
  StoreText(record, kExpertMode, DropInfo.expertMode);                 // 98
  StoreText(record, kProtocol, DropInfo.protocol);                     // 99
  StoreText(record, kLastScanDate, DropInfo.lastScanDate);             // 101
  PutByte(record, kSecurityLevel, DropInfo.securityLevel);             // 107, held at 0 to 255
  // Unlike the two single bytes, the counts are not held to a range: PutInt16 keeps their low 16
  // bits.
  PutInt16(record, kTimesOn, DropInfo.timesOn);                        // 108
  PutByte(record, kPageLength, DropInfo.pageLength);                   // 110, held at 0 to 255
  PutInt16(record, kUploads, DropInfo.uploads);                        // 111
  PutInt16(record, kDownloads, DropInfo.downloads);                    // 113
  StoreText(record, kComment, DropInfo.userComment);                   // 123
  StoreText(record, kExpirationDate, DropInfo.expirationDate);         // 185
  platform::SharedFile file(DropInfo.usersFilePath, platform::OpenMode::ReadWrite, location);
  // The same bound as the read, so a record number beyond the end throws and the user file never
  // grows.
  WriteRecord(file, DropInfo.recordNumber, record, false, location);
  file.Close();
}
