// The paged file display and the raw block display, in-process on the memory line: what the
// caller receives, byte for byte where it matters, and how the pages and the waits end.
#include "startup_support.h"

#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

#include <gtest/gtest.h>

namespace {

using doortest::StartRemoteCall;
using testsupport::DoorFixture;

std::string NumberedLines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += "line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  }
  return bytes;
}

// The name is taken by value because DoorShowFile trims the variable it is given. A failed
// assertion here leaves this helper only, and the test that called it goes on.
void ShowFile(DoorFixture &door, std::string name, int16_t pauseAtEnd, int16_t displayMode) {
  ASSERT_EQ(door.Run([&] { DoorShowFile(name, pauseAtEnd, displayMode); }), std::nullopt);
}

// The caller's stream as a string of events in the order they came: C a cleared screen, L a
// file line (the line, then NUL CR LF), P the "Continue or Exit" prompt.
std::string Events(const std::string &sent) {
  std::vector<std::pair<size_t, char>> found;
  // The file-line mark begins with a NUL, so its length of 3 is given explicitly; taken as a C
  // string it would be empty.
  const std::vector<std::pair<std::string, char>> marks = {
      {"\x1b[2J", 'C'}, {std::string("\0\r\n", 3), 'L'}, {"to Continue or", 'P'}};
  for (const auto &[text, mark] : marks) {
    for (size_t at = sent.find(text); at != std::string::npos; at = sent.find(text, at + 1)) {
      found.emplace_back(at, mark);
    }
  }
  // The marks are searched one kind after another, so the hits come grouped by kind. Sorting by
  // position puts them back into the order of the stream, "CLLL" for a short file of three lines.
  std::sort(found.begin(), found.end());
  std::string events;
  for (const auto &item : found) {
    events += item.second;
  }
  return events;
}

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// One file and the keys typed at its prompts. linesShown is smaller than lines where the caller
// stops early.
struct PagingCase {
  const char *name;
  int lines;
  std::string keys; // what the caller types at the prompts
  std::string events;
  int linesShown;
};

class FileDisplayPaging : public testing::TestWithParam<PagingCase> {};

TEST_P(FileDisplayPaging, PagesEveryTwentyOneLines) {
  const PagingCase &c = GetParam();
  DoorFixture door;
  StartRemoteCall(door);
  door.Write("list.txt", NumberedLines(c.lines));
  // The keys wait on the line before the display starts, and each prompt takes one of them. A case
  // therefore needs as many keys as it has prompts.
  door.line.Feed(c.keys);
  const size_t writesBefore = door.line.Writes();
  ShowFile(door, "list.txt", 0, 1);
  const std::string sent = door.TakeSent();
  EXPECT_EQ(Events(sent), c.events);
  // One write for the first clear, one for each page cycle (the wipe of the prompt before it, the
  // clear, the lines, its own prompt), one for what follows the last prompt.
  const auto prompts = std::count(c.events.begin(), c.events.end(), 'P');
  // Forty-five lines have two prompts and so 4 writes; the short file has none and so 2. A display
  // that sent line by line would fail here even with the right bytes.
  EXPECT_EQ(door.line.Writes() - writesBefore, static_cast<size_t>(prompts) + 2);
  // Every line reaches the caller whole and in order, followed by NUL CR LF.
  std::string expectedLines = NumberedLines(c.linesShown);
  std::string receivedLines;
  for (int i = 1; i <= c.linesShown; ++i) {
    const std::string line = "line " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    // A line that is missing, or not followed by NUL CR LF, is left out, so the comparison below
    // shows which one was lost.
    if (sent.find(line + std::string("\0\r\n", 3)) != std::string::npos) {
      receivedLines += line + "\r\n";
    }
  }
  EXPECT_EQ(receivedLines, expectedLines);
  EXPECT_EQ(sent.find("line " + std::to_string(c.linesShown + 1)), std::string::npos);
}

// Forty-five lines split into 21, 21 and 3. A file of exactly 21 still prompts and then clears,
// because the prompt comes with the full page and not with the next line. Only an E in either case
// stops; "x" goes on like Enter.
INSTANTIATE_TEST_SUITE_P(
    Pages, FileDisplayPaging,
    testing::Values(
        PagingCase{"FortyFiveLines", 45, "\r\r",
                   "C" + Repeat('L', 21) + "PC" + Repeat('L', 21) + "PC" + Repeat('L', 3), 45},
        PagingCase{"StoppedWithLowerCaseE", 45, "e", "C" + Repeat('L', 21) + "P", 21},
        PagingCase{"StoppedOnTheSecondPage", 45, "\rE",
                   "C" + Repeat('L', 21) + "PC" + Repeat('L', 21) + "P", 42},
        PagingCase{"AnyOtherKeyGoesOn", 25, "x", "C" + Repeat('L', 21) + "PC" + Repeat('L', 4),
                   25},
        PagingCase{"ExactlyOnePage", 21, "\r", "C" + Repeat('L', 21) + "PC", 21},
        PagingCase{"ShortFile", 3, "", "C" + Repeat('L', 3), 3}),
    [](const testing::TestParamInfo<PagingCase> &param) { return param.param.name; });

TEST(FileDisplay, PlainLinesGoToTheLocalScreenToo) {
  DoorFixture door;
  StartRemoteCall(door);
  door.Write("list.txt", NumberedLines(3));
  ShowFile(door, "list.txt", 0, 1);
  EXPECT_EQ(door.ScreenRow(1), "line 01");
  EXPECT_EQ(door.ScreenRow(3), "line 03");
  // Three lines from row 1 leave the cursor at the start of row 4.
  EXPECT_EQ(cursorRow, 4);
  EXPECT_EQ(cursorColumn, 1);
}

// Display mode 2 writes each line through the colour output at the cursor, so the caller gets
// it even with the local display off.
TEST(FileDisplay, ModeTwoReachesTheCallerWithTheLocalDisplayOff) {
  DoorFixture door;
  StartRemoteCall(door);
  DropInfo.localDisplay = 0;
  door.Write("list.txt", NumberedLines(2));
  ShowFile(door, "list.txt", 0, 2);
  const std::string sent = door.TakeSent();
  // Each line is placed by its own row and column, then coloured and reset. That is why the NUL CR
  // LF that ends a line in mode 1 must be absent.
  EXPECT_NE(sent.find("\x1b[1;1f\x1b[1;37;40mline 01\x1b[0m"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[2;1f\x1b[1;37;40mline 02\x1b[0m"), std::string::npos);
  EXPECT_EQ(sent.find(std::string("\0\r\n", 3)), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos) << "mode 2 does not clear";
}

// A screen that moves the cursor is sent whole: the lines joined, CR LF ends dropped, a lone LF
// given back as CR LF, text up to a Ctrl-Z, then one NUL; no paging.
struct AnimationCase {
  const char *name;
  std::string file;
  std::string sent;
  int16_t row;
};

class FileDisplayAnimation : public testing::TestWithParam<AnimationCase> {};

TEST_P(FileDisplayAnimation, IsSentWhole) {
  const AnimationCase &c = GetParam();
  DoorFixture door;
  StartRemoteCall(door);
  door.Write("anim.ans", c.file);
  ShowFile(door, "anim.ans", 0, 1);
  const std::string sent = door.TakeSent();
  const std::string expected = c.sent + std::string(1, '\0');
  // Makes sure the subtraction below cannot go under zero. Only the end of the stream is compared,
  // since the display may send other bytes before the screen itself.
  ASSERT_GE(sent.size(), expected.size());
  EXPECT_EQ(sent.substr(sent.size() - expected.size()), expected);
  EXPECT_EQ(sent.find("Continue"), std::string::npos);
  EXPECT_EQ(cursorRow, c.row);
}

// Every line moves the cursor, and 30 of them are more than the 21 of a page, so paging would show
// if it were applied.
std::string ManyMovingLines(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes += "\x1b[Cx\r\n";
  }
  return bytes;
}

// The expected row is the number of lines in the text, with 23 as the most: "a", "b" and "c" end
// on row 3, and thirty lines on row 23. The Ctrl-Z literal is split before "after" because the hex
// escape would otherwise take in the letters "af".
INSTANTIATE_TEST_SUITE_P(
    Screens, FileDisplayAnimation,
    testing::Values(
        AnimationCase{"SaveCursorInLowerCase", "a\x1b[s\r\nb\r\nc\r\n", "a\x1b[sbc", 3},
        AnimationCase{"CursorUp", "top\r\n\x1b[Aover\r\n", "top\x1b[Aover", 2},
        AnimationCase{"LoneLineFeedsKept", "a\x1b[B\nb\nc", "a\x1b[B\r\nb\r\nc", 3},
        AnimationCase{"MixedEnds", "a\x1b[D\r\nb\nc\r\n", "a\x1b[Db\r\nc", 3},
        AnimationCase{"EndsAtCtrlZ", "x\x1b[C\r\ny\r\n\x1a" "after", "x\x1b[Cy", 2},
        AnimationCase{"NoPagingPastAPage", ManyMovingLines(30),
                      [] {
                        std::string joined;
                        for (int i = 0; i < 30; ++i) {
                          joined += "\x1b[Cx";
                        }
                        return joined;
                      }(),
                      23}),
    [](const testing::TestParamInfo<AnimationCase> &param) { return param.param.name; });

TEST(FileDisplay, AMissingFileRingsAndPauses) {
  DoorFixture door;
  StartRemoteCall(door);
  const int64_t before = door.clock.MonotonicMicros();
  // The variable is passed directly and not through ShowFile, whose copy would hide the trimming.
  // A pause at the end is requested too, and the missing file has to suppress its prompt.
  std::string name = "  nothing.ans  ";
  ASSERT_EQ(door.Run([&] { DoorShowFile(name, 1, 1); }), std::nullopt);
  EXPECT_EQ(name, "nothing.ans") << "trimmed in the caller's variable";
  const std::string sent = door.TakeSent();
  EXPECT_NE(sent.find("File not found!\x1b[0m\x07"), std::string::npos);
  EXPECT_EQ(sent.find("Press"), std::string::npos) << "no pause prompt after a missing file";
  // The pause is 2 seconds, or 36 ticks, but the first tick may be partly over when it begins. 35
  // whole ticks of about 55 ms are roughly 1.92 seconds, so the limit sits just below that.
  EXPECT_GE(door.clock.MonotonicMicros() - before, 1'900'000);
}

TEST(FileDisplay, ATrimmedNameIsShownAndPausesAtTheEnd) {
  DoorFixture door;
  StartRemoteCall(door);
  door.Write("list.txt", NumberedLines(2));
  door.line.Feed("\r");
  ShowFile(door, " list.txt ", 1, 1);
  const std::string sent = door.TakeSent();
  // The length 10 is the 7 characters of the line plus NUL, CR and LF; without it the string would
  // end at the NUL.
  EXPECT_NE(sent.find(std::string("line 02\0\r\n", 10)), std::string::npos);
  EXPECT_NE(sent.find("> to Continue "), std::string::npos);
  EXPECT_EQ(door.line.Unread(), 0u) << "the Enter was taken by the pause";
}

// The letters repeat every 26 bytes and a block of 256 is no multiple of that, so a block that is
// repeated or skipped shifts the pattern and is noticed.
std::string RawBytes(size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) {
    bytes += static_cast<char>('A' + i % 26);
  }
  return bytes;
}

// One raw file and the bytes waiting on the line while it is sent. An abort falls between blocks,
// so sentBytes is then a multiple of 256.
struct RawCase {
  const char *name;
  size_t size;
  std::string typed;
  int16_t noAbort;
  size_t sentBytes;
};

class RawFileDisplay : public testing::TestWithParam<RawCase> {};

TEST_P(RawFileDisplay, SendsBlocksUntilTheEndOrAnAbortKey) {
  const RawCase &c = GetParam();
  DoorFixture door;
  StartRemoteCall(door);
  door.Write("raw.bin", RawBytes(c.size));
  door.line.Feed(c.typed);
  std::string name = "raw.bin";
  ASSERT_EQ(door.Run([&] { DoorShowRawFile(name, 0, c.noAbort); }), std::nullopt);
  EXPECT_EQ(door.TakeSent(), RawBytes(c.sentBytes));
}

// One typed byte is looked at before each block. With "aq" the "a" lets the first block go and the
// "q" stops the second, so 256 bytes are sent; a blank at the front stops before any, and "zzX"
// lets two through. With noAbort set, the same "q" changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Blocks, RawFileDisplay,
    testing::Values(RawCase{"EveryByteUpToTheLast", 300, "", 0, 300},
                    RawCase{"ExactlyOneBlock", 256, "", 0, 256},
                    RawCase{"TwoFullBlocks", 512, "", 0, 512},
                    RawCase{"OneByte", 1, "", 0, 1},
                    RawCase{"QStopsAtTheNextBlock", 600, "aq", 0, 256},
                    RawCase{"BlankStopsAtOnce", 600, " ", 0, 0},
                    RawCase{"XInUpperCase", 600, "zzX", 0, 512},
                    RawCase{"NoAbortIgnoresTheCaller", 600, "q", 1, 600}),
    [](const testing::TestParamInfo<RawCase> &param) { return param.param.name; });

TEST(RawFileDisplayEnd, ModeTwoWaitsForQXOrBlankAndDropsOtherBytes) {
  DoorFixture door;
  StartRemoteCall(door);
  door.Write("raw.bin", RawBytes(10));
  // The keys arrive 20 seconds later, when the ten bytes are long sent and the display is waiting.
  // The call below sets noAbort, which covers the sending only: the Q still ends the wait.
  door.line.Feed("ab\rQz", door.clock.MonotonicMicros() + 20'000'000);
  std::string name = "raw.bin";
  ASSERT_EQ(door.Run([&] {
    DoorShowRawFile(name, 2, 1);
    DoorGetKey();
  }),
            std::nullopt);
  EXPECT_EQ(inputText, "z") << "the wait ends at the Q; the byte after it stays";
}

// A caller who drops, or walks away, while the raw display waits ends the call as anywhere else.
TEST(RawFileDisplayEnd, ModeTwoEndsTheCallWhenTheCarrierGoes) {
  DoorFixture door;
  StartRemoteCall(door);
  door.Write("raw.bin", RawBytes(10));
  std::string name = "raw.bin";
  door.line.SetCarrier(false);
  // An exit code of 0, and not nullopt, shows that the wait ended the whole call instead of
  // returning to the door.
  EXPECT_EQ(door.Run([&] { DoorShowRawFile(name, 2, 0); }), 0);
}

TEST(RawFileDisplayEnd, ModeTwoEndsTheCallAfterTheKeyboardTimeout) {
  DoorFixture door;
  StartRemoteCall(door);
  door.Write("raw.bin", RawBytes(10));
  std::string name = "raw.bin";
  const int64_t before = door.clock.MonotonicMicros();
  // Nothing is typed, so only the timeout can end this wait. It moves the fake clock, and the test
  // itself does not take five minutes.
  EXPECT_EQ(door.Run([&] { DoorShowRawFile(name, 2, 0); }), 0);
  EXPECT_NE(door.TakeSent().find("Keyboard timeout after 5.0 minutes"), std::string::npos);
  // 5.0 minutes are 300 seconds, or 300,000,000 microseconds, and the call must have lasted longer
  // than that.
  EXPECT_GT(door.clock.MonotonicMicros() - before, 300'000'000);
}

TEST(RawFileDisplayEnd, ModeOnePromptsForEnter) {
  DoorFixture door;
  StartRemoteCall(door);
  door.Write("raw.bin", RawBytes(10));
  // The Enter comes a second after the start so that it meets the prompt and is not already
  // waiting while the block is sent.
  door.line.Feed("\r", door.clock.MonotonicMicros() + 1'000'000);
  std::string name = "raw.bin";
  ASSERT_EQ(door.Run([&] { DoorShowRawFile(name, 1, 1); }), std::nullopt);
  EXPECT_NE(door.TakeSent().find("> to Continue "), std::string::npos);
}

} // namespace
