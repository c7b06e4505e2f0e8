// Screen files read a piece at a time: the cursor-move test and the joining of lines must not
// depend on where a block ends, and a screen larger than one block is found and sent whole.
#include "startup_support.h"

#include "door/hatchway.h"
#include "door/screen_file.h"
#include "state/state.h"

#include <gtest/gtest.h>

namespace {

std::string JoinInTwo(const std::string &text, size_t cut, int &lines) {
  LineJoiner joiner;
  std::string out;
  if (joiner.Feed(std::string_view(text).substr(0, cut), out))
    joiner.Feed(std::string_view(text).substr(cut), out);
  joiner.Finish(out);
  lines = joiner.Lines();
  return out;
}

TEST(LineJoiner, GivesTheSameBytesWhereverABlockEnds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ab\r\ncd\r\n", "abcd"},
      {"ab\ncd", "ab\r\ncd"},
      {"a\rb\r\n\r\nc\r", "a\rbc\r"},
      {"\r\n\r\n\n", "\r\n"},
      {"x\r\ny\x1az\r\n", "xy"},
  };
  for (const auto &[text, joined] : cases) {
    int wholeLines = 0;
    const std::string whole = JoinInTwo(text, text.size(), wholeLines);
    EXPECT_EQ(whole, joined) << testing::PrintToString(text);
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      int lines = 0;
      EXPECT_EQ(JoinInTwo(text, cut, lines), joined) << testing::PrintToString(text) << " cut "
                                                     << cut;
      EXPECT_EQ(lines, wholeLines) << testing::PrintToString(text) << " cut " << cut;
    }
  }
}

TEST(CursorMoveScan, FindsAMoveSplitBetweenPiecesAndNothingAfterCtrlZ) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"ab\x1b[sc", true}, {"\x1b[B", true},      {"\x1b[d", true},  {"\x1b[2A", false},
      {"\x1b[E", false},   {"\x1a\x1b[A", false}, {"\x1b\x1b[C", true}, {"x\x1b[", false},
  };
  for (const auto &[text, moves] : cases)
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      CursorMoveScan scan;
      scan.Feed(std::string_view(text).substr(0, cut));
      scan.Feed(std::string_view(text).substr(cut));
      EXPECT_EQ(scan.Found(), moves) << testing::PrintToString(text) << " cut " << cut;
    }
}

// Past one block, the move is found where it is, and the screen is sent whole, with the lines
// that straddle the blocks joined as any other.
TEST(ScreenFile, ALargeScreenWithItsMoveAtTheEndIsSentWhole) {
  testsupport::DoorFixture door;
  doortest::StartRemoteCall(door);
  std::string file, joined;
  for (int i = 0; file.size() < 3 * ScreenFile::kBlock; ++i) {
    const std::string line = "line " + std::to_string(i) + std::string(70, '.');
    file += line + "\r\n";
    joined += line;
  }
  file += "end\x1b[u\x1b[s\r\n";
  joined += "end\x1b[u\x1b[s";
  door.Write("big.ans", file);
  door.TakeSent();
  std::string name = "big.ans";
  ASSERT_EQ(door.Run([&] { DoorShowFile(name, 0, 2); }), std::nullopt);
  const std::string sent = door.TakeSent();
  const std::string expected = joined + std::string(1, '\0');
  ASSERT_GE(sent.size(), expected.size());
  EXPECT_EQ(sent.substr(sent.size() - expected.size()), expected);
  EXPECT_EQ(sent.find("Continue"), std::string::npos);
  EXPECT_EQ(cursorRow, 23);
}

} // namespace
