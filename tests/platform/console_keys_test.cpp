// The sysop console's key decoder: what xterm, VT220, rxvt and the Linux console send, turned
// into PC keys, with the Escape timeout on a clock of the test's own.
#include "platform/console_keys.h"
#include "platform/cp437.h"
#include "support/test_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::kEscapeTimeoutMicros;
using platform::KeyDecoder;

// An extended PC key is two bytes, NUL and then the scan code, so Ext(0x3B) is F1. The NUL is
// built by count because a "\0" literal would convert to an empty string.
std::string Ext(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }
// Has to stay above kCases, whose entries copy it while the file's globals are initialised in
// order.
const std::string kEsc = "\x1b";

// Bytes handed to the decoder in one Feed, with the clock time of their arrival.
struct Chunk {
  int64_t atMicros;
  std::string bytes;
};

// The chunks must be in time order and at least one, because the test takes its final time from
// the last of them.
struct KeyCase {
  std::string name;
  std::vector<Chunk> chunks;
  std::vector<std::string> keys; // everything decoded once the last deadline has passed
};

// Bytes that arrive together, as a terminal writes one key.
std::vector<Chunk> Now(std::string bytes) { return {{0, std::move(bytes)}}; }

// Meta sets the top bit, so 0xEE is 'n' + 0x80 and means Alt-N; as it can also open a three-byte
// UTF-8 character, the decoder has to see what follows or time out. Of the modified keys here,
// only Ctrl-Right has a code of its own, 0x74; the others fall back to the plain key. "\x1b" and
// "1" are separate literals because the hex escape would otherwise swallow the digit.
const KeyCase kCases[] = {
    {"xterm F1 to F4",
     Now("\x1bOP\x1bOQ\x1bOR\x1bOS"),
     {Ext(0x3B), Ext(0x3C), Ext(0x3D), Ext(0x3E)}},
    {"VT220 F1 to F5",
     Now("\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"),
     {Ext(0x3B), Ext(0x3C), Ext(0x3D), Ext(0x3E), Ext(0x3F)}},
    {"F6 to F10",
     Now("\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"),
     {Ext(0x40), Ext(0x41), Ext(0x42), Ext(0x43), Ext(0x44)}},
    {"Linux console F1 to F5",
     Now("\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"),
     {Ext(0x3B), Ext(0x3C), Ext(0x3D), Ext(0x3E), Ext(0x3F)}},
    {"arrows normal mode",
     Now("\x1b[A\x1b[B\x1b[C\x1b[D"),
     {Ext(0x48), Ext(0x50), Ext(0x4D), Ext(0x4B)}},
    {"arrows application mode",
     Now("\x1bOA\x1bOB\x1bOC\x1bOD"),
     {Ext(0x48), Ext(0x50), Ext(0x4D), Ext(0x4B)}},
    {"Home in four forms",
     Now("\x1b[H\x1bOH\x1b[1~\x1b[7~"),
     {Ext(0x47), Ext(0x47), Ext(0x47), Ext(0x47)}},
    {"End in four forms",
     Now("\x1b[F\x1bOF\x1b[4~\x1b[8~"),
     {Ext(0x4F), Ext(0x4F), Ext(0x4F), Ext(0x4F)}},
    {"Ins Del PgUp PgDn",
     Now("\x1b[2~\x1b[3~\x1b[5~\x1b[6~"),
     {Ext(0x52), Ext(0x53), Ext(0x49), Ext(0x51)}},
    {"Ctrl-Right xterm, old xterm, rxvt",
     Now("\x1b[1;5C\x1b[5C\x1bOc"),
     {Ext(0x74), Ext(0x74), Ext(0x74)}},
    {"other modifiers keep the key",
     Now("\x1b[1;2C\x1b[1;5A\x1b[3;5~\x1b[1;2P"),
     {Ext(0x4D), Ext(0x48), Ext(0x53), Ext(0x3B)}},
    {"Alt as Escape prefix, either case",
     Now("\x1bx\x1bX\x1bn\x1bq"),
     {Ext(0x2D), Ext(0x2D), Ext(0x31), Ext(0x10)}},
    {"Alt as Meta", Now("\xf8\xee"), {Ext(0x2D), Ext(0x31)}},
    {"Meta before an ASCII byte is no UTF-8", Now("\xeez"), {Ext(0x31), "z"}},
    {"typed text is CP437", Now("a\xc3\xa9\xe2\x96\x91\xc3\x87"), {"a", "\x82", "\xb0", "\x80"}},
    {"a character CP437 lacks is dropped", Now("\xe2\x82\xac!"), {"!"}},
    {"Backspace DEL becomes BS; CR and controls stay", Now("\x7f\r\x03"), {"\b", "\r", "\x03"}},
    {"unknown sequences are dropped",
     Now("\x1b[99~\x1b[Z\x1bOj"
         "a"),
     {"a"}},
    {"lone Escape after its timeout", Now(kEsc), {kEsc}},
    {"two Escapes", Now("\x1b\x1b"), {kEsc, kEsc}},
    {"Escape then a digit",
     Now("\x1b"
         "1"),
     {kEsc, "1"}},
    {"Escape, then a letter too late for Alt",
     {{0, kEsc}, {kEscapeTimeoutMicros, "x"}},
     {kEsc, "x"}},
    {"Escape, then a letter in time", {{0, kEsc}, {kEscapeTimeoutMicros - 1, "x"}}, {Ext(0x2D)}},
    {"a sequence in pieces",
     {{0, "\x1b"}, {10'000, "["}, {20'000, "1"}, {30'000, "~"}},
     {Ext(0x47)}},
    {"an unfinished sequence is Escape and its bytes", Now("\x1b[1"), {kEsc, "[", "1"}},
    {"Escape O alone is Alt-O", Now("\x1bO"), {Ext(0x18)}},
    {"an unfinished UTF-8 character is Meta", Now("\xee"), {Ext(0x31)}},
    {"a sequence too long for any key", Now("\x1b[" + std::string(40, '1') + "~z"), {"z"}},
};

class KeyDecoding : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoding, GivesPcKeys) {
  const KeyCase &c = GetParam();
  KeyDecoder decoder;
  std::vector<std::string> keys;
  for (const Chunk &chunk : c.chunks) {
    decoder.Feed(chunk.bytes, chunk.atMicros);
    // Next gives an empty string when nothing can be decoded yet. Draining at the chunk's own time
    // shows what is decided by then: an "x" one microsecond before the Escape's deadline makes
    // Alt-X, one at the deadline makes Escape and "x".
    for (std::string key = decoder.Next(chunk.atMicros); !key.empty();
         key = decoder.Next(chunk.atMicros))
      keys.push_back(key);
  }
  // From here nothing more arrives, so whatever is still pending must be settled by the timeout
  // alone.
  const int64_t late = c.chunks.back().atMicros + kEscapeTimeoutMicros;
  for (std::string key = decoder.Next(late); !key.empty(); key = decoder.Next(late))
    keys.push_back(key);
  EXPECT_EQ(keys, c.keys);
  // Not ready and without a deadline means that no byte was left behind in the decoder.
  EXPECT_FALSE(decoder.Ready(late));
  EXPECT_EQ(decoder.Deadline(), platform::kNoDeadline);
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyDecoding, ::testing::ValuesIn(kCases),
                         [](const auto &param) { return testsupport::TestName(param.param.name); });

TEST(KeyDecoderTimeout, ALoneEscapeWaitsForItsDeadlineAndNoLonger) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Deadline(), platform::kNoDeadline);
  decoder.Feed(kEsc, 1'000'000);
  EXPECT_EQ(decoder.Deadline(), 1'000'000 + kEscapeTimeoutMicros);
  EXPECT_FALSE(decoder.Ready(1'000'000 + kEscapeTimeoutMicros - 1));
  // Asking too early must not use up the Escape, which is still expected two lines on.
  EXPECT_EQ(decoder.Next(1'000'000 + kEscapeTimeoutMicros - 1), "");
  EXPECT_TRUE(decoder.Ready(1'000'000 + kEscapeTimeoutMicros));
  EXPECT_EQ(decoder.Next(1'000'000 + kEscapeTimeoutMicros), kEsc);
  EXPECT_EQ(decoder.Deadline(), platform::kNoDeadline);
}

// The final letter completes the sequence, so the key is given at the time of arrival instead of
// after the Escape timeout.
TEST(KeyDecoderTimeout, AWholeKeyIsReadyAtOnceWithNoDeadline) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[A", 0);
  EXPECT_TRUE(decoder.Ready(0));
  EXPECT_EQ(decoder.Deadline(), platform::kNoDeadline);
  EXPECT_EQ(decoder.Next(0), Ext(0x48));
}

// Bytes below 0x20 and 0x7F are looked up as the pictures the font draws, not as control codes:
// 0x01 is a face and 0x7F a house.
TEST(Cp437, GlyphsOfTheVideoFont) {
  const struct {
    uint8_t byte;
    char32_t glyph;
  } cases[] = {{0x00, U' '}, {0x01, U'☺'}, {0x1A, U'→'}, {0x41, U'A'},
               {0x7F, U'⌂'}, {0x80, U'Ç'}, {0xB0, U'░'}, {0xC9, U'╔'},
               {0xDB, U'█'}, {0xE1, U'ß'}, {0xFE, U'■'}, {0xFF, U'\u00A0'}};
  for (const auto &c : cases)
    EXPECT_EQ(platform::Cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, EveryUpperHalfCharacterTypesBackAsItsByte) {
  // The counter is an int because a uint8_t would wrap before reaching 0x100 and the loop would
  // not end.
  for (int byte = 0x80; byte < 0x100; ++byte)
    EXPECT_EQ(platform::UnicodeToCp437(platform::Cp437ToUnicode(static_cast<uint8_t>(byte))), byte);
  // A character without a CP437 byte gives -1, which cannot be confused with 0xFF. Carriage return
  // stays itself, so typed control keys are not looked up among the glyphs.
  EXPECT_EQ(platform::UnicodeToCp437(U'€'), -1);
  EXPECT_EQ(platform::UnicodeToCp437(U'\r'), '\r');
}

} // namespace
