// The caller's character-set filter takes any bytes at any pace: no crash; in, every byte given
// is ASCII or a CP437 letter of the upper half (never the picture of a control turned into that
// control); out, what CP437 text becomes is valid UTF-8 that decodes back to the same text.
// Input: pairs of a pause (the low two bits: none, 50, 100 or 200 ms) and a byte.
#include "platform/line_charset.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ok) {
  if (!ok)
    std::abort();
}

void FuzzDecoder(const uint8_t *data, size_t size) {
  platform::CharsetDecoder decoder;
  decoder.Use(platform::CallerCharset::Utf8);
  int64_t now = 0;
  for (size_t i = 0; i + 1 < size; i += 2) {
    now += int64_t{data[i] & 3} * 50'000;
    const uint8_t byte = data[i + 1];
    const int out = decoder.Decode(byte, now);
    Check(out >= -1 && out <= 0xFF);
    if (byte < 0x80)
      Check(out == byte); // ASCII is never held, whatever came before
    else if (out >= 0)
      Check(out >= 0x80);
  }
}

// Encoding then decoding gives back every byte a UTF-8 terminal can type back.
void FuzzRoundTrip(const uint8_t *data, size_t size) {
  platform::CharsetEncoder encoder;
  encoder.Use(platform::CallerCharset::Utf8);
  const std::string text(reinterpret_cast<const char *>(data), size);
  std::string line;
  encoder.Encode(text, line);
  platform::CharsetDecoder decoder;
  decoder.Use(platform::CallerCharset::Utf8);
  std::string back;
  for (char c : line) {
    const int out = decoder.Decode(static_cast<uint8_t>(c), 0);
    if (out >= 0)
      back += static_cast<char>(out);
  }
  // Glyphs come back as their bytes; the line's controls pass both ways; the pictures of the
  // other controls and of DEL come back as nothing.
  const std::string lineControls("\0\a\b\t\n\f\r\x0e\x1b", 9);
  std::string expected;
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if ((byte >= 0x20 && byte != 0x7F) || lineControls.find(c) != std::string::npos)
      expected += c;
  }
  Check(back == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzDecoder(data, size);
  FuzzRoundTrip(data, size);
  return 0;
}
