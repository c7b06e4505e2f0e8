// The telnet filter alone: what reaches the door of what a client sends, in any split, and the
// answers it owes.
#include "platform/telnet_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::TelnetFilter;

const std::string IAC = "\xff";
const std::string WILL = "\xfb", WONT = "\xfc", DO = "\xfd", DONT = "\xfe";
const std::string SB = "\xfa", SE = "\xf0";
// BINARY is option 0 and is built by count, because the literal "\0" would convert to an empty
// string.
const std::string NAWS = "\x1f", TTYPE = "\x18", ECHO = "\x01", SGA = "\x03", BINARY = std::string(1, '\0');

// What one filter made of its input: the bytes passed on to the door, and the answers still to be
// sent to the client.
struct Result {
  std::string data;
  std::string owed;
};

// Each piece stands for one read and goes through the same filter, so a command cut between pieces
// depends on state the filter keeps. The answers are fetched once, after the last piece.
Result Feed(TelnetFilter &filter, const std::vector<std::string> &pieces) {
  Result result;
  for (const std::string &piece : pieces) {
    // The output is only as large as the input, which relies on Decode never giving back more
    // bytes than it was handed.
    std::string out(piece.size(), '\0');
    const size_t n = filter.Decode(reinterpret_cast<const uint8_t *>(piece.data()), piece.size(),
                                   reinterpret_cast<uint8_t *>(out.data()));
    result.data += out.substr(0, n);
  }
  result.owed = filter.Owed();
  return result;
}

// Every input once whole and once cut into single bytes: the split must never matter.
void Expect(const std::vector<std::string> &pieces, const std::string &data,
            const std::string &owed) {
  TelnetFilter whole;
  Result r = Feed(whole, pieces);
  EXPECT_EQ(r.data, data);
  EXPECT_EQ(r.owed, owed);
  std::vector<std::string> bytes;
  for (const std::string &piece : pieces)
    for (char c : piece)
      bytes.emplace_back(1, c);
  // A second, fresh filter is needed: the first remembers which options it has answered and would
  // owe nothing the second time.
  TelnetFilter split;
  r = Feed(split, bytes);
  EXPECT_EQ(r.data, data) << "byte by byte";
  EXPECT_EQ(r.owed, owed) << "byte by byte";
}

struct Case {
  const char *name;
  std::vector<std::string> pieces;
  std::string data;
  std::string owed;
};

TEST(TelnetFilter, DataCommandsAndLineEnds) {
  // The strings with embedded NULs carry their length, or they would end at the first one. In the
  // 19-row case the height's low byte is 0x13, the same byte as XOFF, and it must vanish with the
  // report. "\xff" and "b" are separate literals because b would be read as another hex digit. A
  // CR swallows one following LF or NUL even across a read or a command, so "\r\r\n" gives two
  // CRs.
  const Case cases[] = {
      {"plain data", {"Hello"}, "Hello", ""},
      {"IAC IAC is 255", {"a" + IAC + IAC + "b"}, "a\xff" "b", ""},
      {"IAC cut at the end of a read", {"a" + IAC, IAC + "b"}, "a\xff" "b", ""},
      {"NOP, GA, AYT, BRK, IP taken", {"a" + IAC + "\xf1" + IAC + "\xf9" + IAC + "\xf6" + IAC + "\xf3" + IAC + "\xf4" + "b"}, "ab", ""},
      {"IAC and a byte below 240 dropped together", {"a" + IAC + "Xb"}, "ab", ""},
      {"window size of 19 rows is no XOFF",
       {IAC + SB + NAWS + std::string("\0\x50\0\x13", 4) + IAC + SE + "ok"}, "ok", ""},
      {"window size report in the middle of an answer",
       {"ab", IAC + SB + NAWS + std::string("\0\x50", 2), std::string("\0\x19", 2) + IAC + SE + "cd"}, "abcd", ""},
      {"255 inside a subnegotiation", {IAC + SB + TTYPE + IAC + IAC + "x" + IAC + SE + "z"}, "z", ""},
      {"long subnegotiation dropped to its end", {IAC + SB + TTYPE + std::string(1000, 'q') + IAC + SE + "z"}, "z", ""},
      {"subnegotiation without SE ended by the next command",
       {IAC + SB + NAWS + "12" + IAC + DO + TTYPE + "ok"}, "ok", IAC + WONT + TTYPE},
      {"CR NUL", {"a\r" + std::string(1, '\0') + "b"}, "a\rb", ""},
      {"CR LF", {"a\r\nb"}, "a\rb", ""},
      {"CR LF split across reads", {"a\r", "\nb"}, "a\rb", ""},
      {"CR CR", {"\r\r\n"}, "\r\r", ""},
      {"LF alone stays", {"a\nb"}, "a\nb", ""},
      {"NUL not after CR stays", {std::string("a\0", 2)}, std::string("a\0", 2), ""},
      {"CR, a command, then its LF", {"\r" + IAC + "\xf1" + "\n"}, "\r", ""},
      {"XON and XOFF pass to the flow control", {"\x11\x13"}, "\x11\x13", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Expect(c.pieces, c.data, c.owed);
  }
}

TEST(TelnetFilter, NegotiationIsAnsweredAtMostOncePerOption) {
  // DO ECHO, SGA and BINARY are accepted in silence, and so is WILL for the options listed here. A
  // DO for another option is refused with WONT: three DO TTYPE around an "a" pass the "a" and owe
  // the three bytes ff fc 18 once. The answer is remembered per option, so a DONT after that
  // refusal adds nothing.
  const Case cases[] = {
      {"options in force get no answer",
       {IAC + DO + ECHO + IAC + DO + SGA + IAC + DO + BINARY + IAC + WILL + BINARY + IAC + WILL + SGA},
       "", ""},
      {"WILL of other options is left alone (the BBS may have asked)",
       {IAC + WILL + NAWS + IAC + WILL + TTYPE}, "", ""},
      {"DO of another option: one WONT, however often",
       {IAC + DO + TTYPE + "a" + IAC + DO + TTYPE + IAC + DO + TTYPE}, "a", IAC + WONT + TTYPE},
      {"repeated DO ECHO: nothing", {IAC + DO + ECHO + IAC + DO + ECHO}, "", ""},
      {"DONT gets its WONT once", {IAC + DONT + ECHO + IAC + DONT + ECHO}, "", IAC + WONT + ECHO},
      {"WONT gets its DONT once", {IAC + WONT + NAWS + IAC + WONT + NAWS}, "", IAC + DONT + NAWS},
      {"a refused DO then DONT: still one WONT", {IAC + DO + TTYPE + IAC + DONT + TTYPE}, "", IAC + WONT + TTYPE},
      {"option byte in the next read", {IAC + DO, TTYPE + "x"}, "x", IAC + WONT + TTYPE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Expect(c.pieces, c.data, c.owed);
  }
}

TEST(TelnetFilter, AFloodOfNegotiationOwesABoundedAmount) {
  TelnetFilter filter;
  std::string flood;
  // Each round sends all 256 options with four verbs, 3072 bytes. Option 255 is the same byte as
  // IAC and still has to be taken as the option, or stray bytes would show up in the data.
  for (int round = 0; round < 50; ++round)
    for (int option = 0; option < 256; ++option)
      for (const std::string &verb : {DO, DONT, WILL, WONT})
        flood += IAC + verb + std::string(1, static_cast<char>(option));
  // "end" comes as a piece of its own and shows that the filter is back in plain data after the
  // flood.
  const Result r = Feed(filter, {flood, "end"});
  EXPECT_EQ(r.data, "end");
  // One WONT and one DONT per option at the most, over the whole call.
  EXPECT_LE(r.owed.size(), 2u * 256u * 3u);
  // Sent clears the answers that went out, but not the memory of having given them, so the same
  // flood again owes nothing.
  filter.Sent(r.owed.size());
  EXPECT_EQ(Feed(filter, {flood}).owed, "");
}

TEST(TelnetFilter, EscapeDoublesEvery255) {
  // A lone 255 would start a command at the receiver, so each one goes out twice: the 5 bytes here
  // become 8.
  EXPECT_EQ(platform::TelnetEscape("a\xff" "b\xff\xff"), "a\xff\xff" "b\xff\xff\xff\xff");
  EXPECT_EQ(platform::TelnetEscape("plain"), "plain");
}

} // namespace
