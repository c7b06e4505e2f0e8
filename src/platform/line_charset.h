// The caller's character set at the line's edge. Above the line everything is CP437, one byte a
// column; a caller whose terminal speaks UTF-8 gets each CP437 glyph as its UTF-8 form, and each
// UTF-8 character typed comes in as its CP437 byte, or as nothing. A small state machine with
// bounded state, kept across reads and writes.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum class CallerCharset : uint8_t { Cp437, Utf8 };

// Out: CP437 bytes to what the caller's terminal is sent. Needs no state between writes: the
// bytes of an escape sequence are printable ASCII or controls, which pass as they are.
class CharsetEncoder {
public:
  void Use(CallerCharset charset) { charset_ = charset; }
  CallerCharset Charset() const { return charset_; }
  // Appends the line bytes for `bytes` to `out`.
  void Encode(const std::string &bytes, std::string &out) const;

private:
  CallerCharset charset_ = CallerCharset::Cp437;
};

// In: the caller's bytes to CP437 bytes.
class CharsetDecoder {
public:
  // An unfinished character whose next byte has not come within this is dropped.
  static constexpr int64_t kPauseMicros = 150'000;

  void Use(CallerCharset charset);
  // The byte `byte` stands for, once its character is whole; -1 for nothing (yet).
  int Decode(uint8_t byte, int64_t nowMicros);

private:
  int Start(uint8_t byte, int64_t nowMicros);
  int Finish();

  CallerCharset charset_ = CallerCharset::Cp437;
  char32_t code_ = 0;    // the character so far
  int needed_ = 0;       // continuation bytes still to come; 0: none pending
  uint8_t low_ = 0x80;   // the range the next continuation byte must be in (no overlong forms,
  uint8_t high_ = 0xBF;  // no surrogates, nothing past U+10FFFF)
  int64_t lastMicros_ = 0;
};

} // namespace platform
