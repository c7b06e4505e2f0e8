// The caller's character set at the line's edge, alone and on a memory line: CP437 glyphs out as
// UTF-8 with the line's controls kept, whole UTF-8 characters in as one CP437 byte or nothing,
// invalid and stalled input dropped, and the order UTF-8 -> XON/XOFF on the way in.
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/line_charset.h"
#include "platform/line_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::CallerCharset;
using platform::CharsetDecoder;
using platform::CharsetEncoder;

std::string Encoded(const std::string &bytes, CallerCharset charset = CallerCharset::Utf8) {
  CharsetEncoder encoder;
  encoder.Use(charset);
  std::string out;
  encoder.Encode(bytes, out);
  return out;
}

std::string Decoded(const std::string &bytes, CallerCharset charset = CallerCharset::Utf8) {
  CharsetDecoder decoder;
  decoder.Use(charset);
  std::string out;
  for (char c : bytes) {
    const int byte = decoder.Decode(static_cast<uint8_t>(c), 0);
    if (byte >= 0)
      out += static_cast<char>(byte);
  }
  return out;
}

const std::string kLineControls("\0\a\b\t\n\f\r\x0e\x1b", 9);

std::string EveryByte() {
  std::string every;
  for (int b = 0; b < 256; ++b)
    every += static_cast<char>(b);
  return every;
}

TEST(CallerCharset, Cp437PassesEveryByteBothWays) {
  EXPECT_EQ(Encoded(EveryByte(), CallerCharset::Cp437), EveryByte());
  EXPECT_EQ(Decoded(EveryByte(), CallerCharset::Cp437), EveryByte());
}

TEST(CallerCharset, GlyphBytesGoOutAsUtf8) {
  const struct {
    std::string cp437, utf8;
  } cases[] = {
      {"\xb0\xb1\xb2\xdb", "\u2591\u2592\u2593\u2588"}, // shades and the full block
      {"\xc9\xcd\xbb", "\u2554\u2550\u2557"},           // a double frame
      {"\x82t\xe9", "\u00e9t\u0398"},                   // a letter, ASCII, Greek
      {"\x7f", "\u2302"},                               // DEL's house
      {"\x01\x02\x0b\x11\x13\x1a", "\u263a\u263b\u2642\u25c4\u203c\u2192"}, // pictures
      {"\xff", "\u00a0"},
      // The controls of the line pass as they are, and so does every escape sequence.
      {kLineControls, kLineControls},
      {"\x1b[1;37;40m\x1b[2J\x1b[H\x1b[M" "cde\x0e", "\x1b[1;37;40m\x1b[2J\x1b[H\x1b[Mcde\x0e"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Encoded(c.cp437), c.utf8) << testing::PrintToString(c.cp437);
}

// What a UTF-8 terminal shows for each glyph byte comes back as that byte when typed; the
// pictures of control bytes never come back as the controls.
TEST(CallerCharset, EveryGlyphRoundTripsOrGivesNothing) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string back = Decoded(Encoded(byte));
    const bool lineControl = kLineControls.find(static_cast<char>(b)) != std::string::npos;
    if ((b >= 0x20 && b != 0x7f) || lineControl)
      EXPECT_EQ(back, byte) << b;
    else
      EXPECT_EQ(back, "") << b;
  }
}

TEST(CallerCharset, Utf8InputGivesCp437BytesOrNothing) {
  const struct {
    const char *name;
    std::string in, out;
  } cases[] = {
      {"ascii and controls", "ab\r\x7f\x11\x13", "ab\r\x7f\x11\x13"},
      {"letters of the code page", "\u00e9\u00c7\u00fc\u00df", "\x82\x80\x81\xe1"},
      {"box drawing", "\u2500\u2551", "\xc4\xba"},
      {"a character the code page lacks", "a\u20acb\U0001F600c", "abc"},
      {"pictures of controls", "\u266a\u203c\u263a\u2302", ""},
      {"a broken character starts anew", "\xc3" "a", "a"},
      {"a lead byte breaks a character", "\xe2\x94\xc3\xa9", "\x82"},
      {"stray continuation bytes", "\x80\xbf" "a", "a"},
      {"bytes that are never UTF-8", "\xc0\xc1\xf5\xff" "a", "a"},
      {"overlong forms", "\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf" "a", "a"},
      {"surrogates", "\xed\xa0\x80\xed\xbf\xbf" "a", "a"},
      {"past U+10FFFF", "\xf4\x90\x80\x80" "a", "a"},
      {"NUL inside a character", std::string("\xc3\0\xa9", 3), std::string(1, '\0')},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Decoded(c.in), c.out) << c.name;
}

TEST(CallerCharset, AStalledCharacterIsDropped) {
  CharsetDecoder decoder;
  decoder.Use(CallerCharset::Utf8);
  EXPECT_EQ(decoder.Decode(0xc3, 0), -1);
  EXPECT_EQ(decoder.Decode(0xa9, CharsetDecoder::kPauseMicros), 0x82) << "at the bound: whole";
  EXPECT_EQ(decoder.Decode(0xe2, 1'000'000), -1);
  EXPECT_EQ(decoder.Decode(0x94, 1'100'000), -1);
  EXPECT_EQ(decoder.Decode(0x80, 1'100'000 + CharsetDecoder::kPauseMicros + 1), -1)
      << "too late: a stray continuation byte";
  EXPECT_EQ(decoder.Decode('a', 2'000'000), 'a');
}

class CharsetOnTheLine : public ::testing::Test {
protected:
  CharsetOnTheLine() {
    platform::SetClock(&clock);
    line.Open();
    line.UseCharset(CallerCharset::Utf8);
  }
  ~CharsetOnTheLine() override { platform::SetClock(nullptr); }

  std::string Received() {
    std::string got;
    for (int byte = line.ReadByte(); byte >= 0; byte = line.ReadByte())
      got += static_cast<char>(byte);
    return got;
  }

  platform::FakeClock clock{platform::LocalDateTime{2026, 12, 24, 10, 0, 0}};
  platform::MemoryLine line;
};

// A pasted double exclamation mark is text, not the caller's XOFF: output is not held.
TEST_F(CharsetOnTheLine, PicturesOfFlowBytesHoldNothing) {
  line.Feed("\u203c\u25c4\u00e9");
  EXPECT_EQ(Received(), "\x82");
  EXPECT_EQ(line.Send("\xdb", 1'000'000), platform::SendOutcome::Sent);
  EXPECT_EQ(line.TakeSent(), "\u2588");
  line.Feed("\x13");
  EXPECT_EQ(Received(), "");
  EXPECT_EQ(line.Send("x", 1'000'000), platform::SendOutcome::CarrierLost)
      << "the caller's XOFF holds the output until the stall limit";
}

TEST_F(CharsetOnTheLine, ACharacterSplitAcrossReadsIsWhole) {
  line.Feed("\xe2");
  EXPECT_EQ(Received(), "");
  line.Feed("\x95");
  EXPECT_EQ(Received(), "");
  line.Feed("\x94");
  EXPECT_EQ(Received(), "\xc9");
}

} // namespace
