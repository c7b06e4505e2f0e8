#include "platform/line_charset.h"

#include "platform/cp437.h"

#include <array>

namespace platform {

namespace {

// The bytes below 32 that act on the line (NUL, BEL, BS, TAB, LF, FF, CR, SO, ESC); an ANSI-BBS
// terminal shows every other one as its CP437 picture.
constexpr uint32_t kLineControls = 1u << 0 | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10 | 1u << 12 |
                                   1u << 13 | 1u << 14 | 1u << 27;

bool ActsOnTheLine(uint8_t byte) { return byte < 32 && (kLineControls >> byte & 1u) != 0; }

bool ShownAsGlyph(uint8_t byte) { return byte >= 0x7F || (byte < 32 && !ActsOnTheLine(byte)); }

// A UTF-8 lead byte: how many continuation bytes follow and the range the first of them must be
// in, which rules out overlong forms, surrogates and characters past U+10FFFF.
struct Lead {
  uint8_t low, high; // lead bytes
  int continuations;
  uint8_t firstLow, firstHigh;
};

constexpr std::array kLeads{
    Lead{0xC2, 0xDF, 1, 0x80, 0xBF}, Lead{0xE0, 0xE0, 2, 0xA0, 0xBF},
    Lead{0xE1, 0xEC, 2, 0x80, 0xBF}, Lead{0xED, 0xED, 2, 0x80, 0x9F},
    Lead{0xEE, 0xEF, 2, 0x80, 0xBF}, Lead{0xF0, 0xF0, 3, 0x90, 0xBF},
    Lead{0xF1, 0xF3, 3, 0x80, 0xBF}, Lead{0xF4, 0xF4, 3, 0x80, 0x8F},
};

const Lead *LeadOf(uint8_t byte) {
  for (const Lead &lead : kLeads)
    if (byte >= lead.low && byte <= lead.high)
      return &lead;
  return nullptr;
}

} // namespace

void CharsetEncoder::Encode(const std::string &bytes, std::string &out) const {
  if (charset_ == CallerCharset::Cp437) {
    out += bytes;
    return;
  }
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (ShownAsGlyph(byte))
      AppendUtf8(out, Cp437ToUnicode(byte));
    else
      out += c;
  }
}

void CharsetDecoder::Use(CallerCharset charset) {
  *this = CharsetDecoder{};
  charset_ = charset;
}

int CharsetDecoder::Decode(uint8_t byte, int64_t nowMicros) {
  if (charset_ == CallerCharset::Cp437)
    return byte;
  if (needed_ > 0 && nowMicros - lastMicros_ > kPauseMicros)
    needed_ = 0; // an unfinished character that stalled is dropped
  if (needed_ == 0)
    return Start(byte, nowMicros);
  if (byte < low_ || byte > high_) {
    // The byte that broke the character starts anew.
    needed_ = 0;
    return Start(byte, nowMicros);
  }
  code_ = code_ << 6 | (byte & 0x3Fu);
  low_ = 0x80;
  high_ = 0xBF;
  lastMicros_ = nowMicros;
  return --needed_ == 0 ? Finish() : -1;
}

int CharsetDecoder::Start(uint8_t byte, int64_t nowMicros) {
  if (byte < 0x80)
    return byte;
  const Lead *lead = LeadOf(byte);
  if (!lead)
    return -1; // a stray continuation byte, C0, C1 or F5 to FF
  needed_ = lead->continuations;
  code_ = byte & (0x3Fu >> lead->continuations);
  low_ = lead->firstLow;
  high_ = lead->firstHigh;
  lastMicros_ = nowMicros;
  return -1;
}

// Only the characters the code page has in its upper half come in: a pasted picture of a control
// byte (a note for 0Dh, a double exclamation mark for 13h) must never act as that control.
int CharsetDecoder::Finish() {
  const int byte = UnicodeToCp437(code_);
  return byte >= 0x80 ? byte : -1;
}

} // namespace platform
