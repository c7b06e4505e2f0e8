/*
 * Moves fixed-length records between a file and a caller's buffer, and fields between that buffer
 * and plain values. ReadRecord and WriteRecord get their position from RecordOffset, which refuses
 * a bad record number before the file is touched. The field functions work on memory only and
 * first pass through CheckField, so a wrong offset throws instead of reaching outside the buffer.
 * For a write-back, a caller reads a record, changes some fields and writes the same buffer, which
 * keeps the other bytes.
 */
#include "dropfile/record_io.h"

#include "platform/process.h"
#include "platform/text.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Field tables are fixed at compile time; one that does not fit its record is a slip in them.
void CheckField(size_t recordSize, size_t offset, size_t length) {
  // Written as a subtraction because offset + length could wrap. In a 128-byte record, offset 127
  // with length 2 fails, as 2 > 1.
  if (offset > recordSize || length > recordSize - offset)
    throw std::logic_error("record field outside its record");
}

int64_t RecordOffset(platform::SharedFile &file, int64_t number, size_t size,
                     bool pastEndAllowed, int16_t location) {
  // Records count from 1: record 3 of 400 bytes begins at 800.
  int64_t offset = (number - 1) * static_cast<int64_t>(size);
  if (number < 1 || (!pastEndAllowed && offset >= file.Size()))
    ThrowDoorError(platform::kBadRecordNumber, location,
                   "record " + std::to_string(number) + " lies outside " + file.Path() + " (" +
                       std::to_string(file.Size()) + " bytes)",
                   file.Path());
  return offset;
}

} // namespace

std::string FieldBytes(std::span<const char> record, RecordField field) {
  CheckField(record.size(), field.offset, field.length);
  return std::string(record.data() + field.offset, field.length);
}

std::string FieldStripped(std::span<const char> record, RecordField field) {
  std::string text = FieldBytes(record, field);
  // NULs must become blanks before stripping, so that "AB" followed by NULs ends as "AB".
  std::replace(text.begin(), text.end(), '\0', ' ');
  return StripBlanks(text);
}

int16_t FieldInt16(std::span<const char> record, size_t offset) {
  CheckField(record.size(), offset, 2);
  // Without the unsigned casts a byte of 0x80 or more could be sign-extended and spoil the other
  // half. Bytes 2C 01 give 300, and FF FF gives -1.
  auto low = static_cast<uint8_t>(record[offset]);
  auto high = static_cast<uint8_t>(record[offset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
}

uint8_t FieldByte(std::span<const char> record, size_t offset) {
  CheckField(record.size(), offset, 1);
  return static_cast<uint8_t>(record[offset]);
}

void PutInt16(std::span<char> record, size_t offset, int64_t value) {
  CheckField(record.size(), offset, 2);
  auto bits = static_cast<uint16_t>(value & 0xFFFF);
  record[offset] = static_cast<char>(bits & 0xFF);
  record[offset + 1] = static_cast<char>(bits >> 8);
}

void PutByte(std::span<char> record, size_t offset, int64_t value) {
  CheckField(record.size(), offset, 1);
  record[offset] = static_cast<char>(static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255)));
}

void StoreText(std::span<char> record, RecordField field, std::string_view text) {
  CheckField(record.size(), field.offset, field.length);
  text = text.substr(0, field.length);
  // Blank the field first, so a shorter text leaves no tail of the old one.
  std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(field.offset), field.length, ' ');
  std::copy(text.begin(), text.end(),
            record.begin() + static_cast<std::ptrdiff_t>(field.offset));
}

void ReadRecord(platform::SharedFile &file, int64_t number, std::span<char> record,
                bool pastEndAllowed, int16_t location) {
  file.Seek(RecordOffset(file, number, record.size(), pastEndAllowed, location));
  std::string bytes = file.Read(record.size());
  // A read at the end of the file may return fewer bytes; clearing first keeps an earlier record's
  // bytes from showing through.
  std::fill(record.begin(), record.end(), '\0');
  std::copy(bytes.begin(), bytes.end(), record.begin());
}

void WriteRecord(platform::SharedFile &file, int64_t number, std::span<const char> record,
                 bool pastEndAllowed, int16_t location) {
  file.Seek(RecordOffset(file, number, record.size(), pastEndAllowed, location));
  file.Write(std::string_view(record.data(), record.size()));
}
