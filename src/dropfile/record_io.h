// Fixed-length binary records: fields reached through named offsets, integers little-endian,
// texts left-justified and blank-padded; records read and written in place, one per write.
#pragma once
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct RecordField {
  size_t offset;
  size_t length;
};

// The field's bytes as they are.
std::string FieldBytes(std::span<const char> record, RecordField field);
// The field's text with NUL padding taken as blanks, stripped of leading and trailing blanks.
std::string FieldStripped(std::span<const char> record, RecordField field);
int16_t FieldInt16(std::span<const char> record, size_t offset); // 2 bytes, signed
uint8_t FieldByte(std::span<const char> record, size_t offset);

void PutInt16(std::span<char> record, size_t offset, int64_t value); // the low 16 bits
// One byte; a value outside 0 to 255 is held at the nearer end.
void PutByte(std::span<char> record, size_t offset, int64_t value);
// The text left-justified in the field, cut to its length, padded with blanks.
void StoreText(std::span<char> record, RecordField field, std::string_view text);

// Reads record `number` (the first is 1) of record.size() bytes; bytes past the end of the file
// read as NUL. A record before the first is error 63 at `location`, and so is one that begins at
// or after the end of the file unless `pastEndAllowed` (a one-record file, a log appended to).
void ReadRecord(platform::SharedFile &file, int64_t number, std::span<char> record,
                bool pastEndAllowed, int16_t location);
// Writes the record in place as record `number` in one write, with the bounds of ReadRecord: a
// write-back never adds a record to a file of many records.
void WriteRecord(platform::SharedFile &file, int64_t number, std::span<const char> record,
                 bool pastEndAllowed, int16_t location);
