// The prompts that wait for a key, the field blanker and the top-ten list, in-process on the
// memory line.
#include "startup_support.h"
#include "support/drop_files.h"

#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

#include <gtest/gtest.h>

namespace {

using doortest::StartRemoteCall;
using testsupport::DoorFixture;

// Finds the text at whatever place it stands in the output, so checks built on it say nothing
// about order or about what surrounds the match.
bool Has(const std::string &sent, const std::string &text) {
  return sent.find(text) != std::string::npos;
}

// The letters before the Enter must be taken and dropped: Unread() at 0 shows that all four keys
// were consumed, and the wait ended only with the last. The prompt is drawn on row 23, so the
// cursor has to be put back to 10, 5 afterwards.
TEST(Prompts, PressEnterWaitsForEnterOnlyAndLeavesTheCursorWhereItWas) {
  DoorFixture door;
  StartRemoteCall(door);
  cursorRow = 10;
  cursorColumn = 5;
  door.line.Feed("abc\r");
  ASSERT_EQ(door.Run(DoorPressEnter), std::nullopt);
  const std::string sent = door.TakeSent();
  EXPECT_TRUE(Has(sent, "\x1b[23;")) << "on the bottom row";
  EXPECT_TRUE(Has(sent, " Press <")) << sent;
  EXPECT_TRUE(Has(sent, "> to Continue "));
  EXPECT_FALSE(Has(sent, "abc")) << "nothing is echoed";
  EXPECT_EQ(door.line.Unread(), 0u);
  EXPECT_EQ(cursorRow, 10);
  EXPECT_EQ(cursorColumn, 5);
  EXPECT_EQ(noNewLineOnce, 0) << "used up by the input";
}

// The 0 starts the call without ANSI, so the prompt cannot be placed on the bottom row and cannot
// restore the cursor. One line end takes row 5 to row 6, and 27 blanks then bring the 27-character
// text to the middle of an 80-column line.
TEST(Prompts, PressEnterWithoutAnsiIsPlainTextOnTheNextLine) {
  DoorFixture door;
  StartRemoteCall(door, 0);
  cursorRow = 5;
  door.line.Feed("\r");
  ASSERT_EQ(door.Run(DoorPressEnter), std::nullopt);
  EXPECT_EQ(door.TakeSent(), "\r\n" + std::string(27, ' ') + " Press <ENTER> to Continue ");
  EXPECT_EQ(cursorRow, 6);
}

// Row 23 is the bottom row. The last 54 characters are the 27 blanks and the 27 characters of the
// prompt, so the prompt must be the last thing sent.
TEST(Prompts, PressEnterOnTheBottomRowEndsTheLineFirst) {
  DoorFixture door;
  StartRemoteCall(door, 0);
  cursorRow = 23;
  door.line.Feed("\r");
  ASSERT_EQ(door.Run(DoorPressEnter), std::nullopt);
  const std::string sent = door.TakeSent();
  // The line end at the bottom scrolls, then the prompt goes on the new bottom line.
  EXPECT_EQ(sent.substr(sent.size() - 54), std::string(27, ' ') + " Press <ENTER> to Continue ");
  // Only the start and the tail are fixed; what goes out between them is left open.
  EXPECT_EQ(sent.substr(0, 2), "\r\n");
}

// Both prompts run in a fresh call with the same row and the same key, so a difference in the
// bytes can come only from the prompt itself. The arguments 12, 0, 1 and "}" are the ones that
// reproduce DoorPressEnter.
TEST(Prompts, TheColouredPromptWithItsDefaultsShowsWhatPressEnterShows) {
  std::string plain;
  std::string coloured;
  for (std::string *sent : {&plain, &coloured}) {
    DoorFixture door;
    StartRemoteCall(door);
    cursorRow = 4;
    door.line.Feed("\r");
    if (sent == &plain) {
      ASSERT_EQ(door.Run(DoorPressEnter), std::nullopt);
    } else {
      ASSERT_EQ(door.Run([] { DoorPressEnterColoured(12, 0, 1, "}"); }), std::nullopt);
    }
    *sent = door.TakeSent();
  }
  EXPECT_EQ(coloured, plain);
}

// Colour 14 is 8 + 6: the 8 gives the bright attribute 1 and the 6 gives yellow, which ANSI
// numbers 33. Background 1 is blue, ANSI 44. The ENTER span keeps that background and changes only
// its foreground.
TEST(Prompts, TheColouredPromptTakesItsColoursAndCodeCharacter) {
  DoorFixture door;
  StartRemoteCall(door);
  door.line.Feed("\r");
  ASSERT_EQ(door.Run([] { DoorPressEnterColoured(14, 1, 0, "@"); }), std::nullopt);
  const std::string sent = door.TakeSent();
  EXPECT_TRUE(Has(sent, "\x1b[1;33;44m Press <")) << "yellow on blue";
  EXPECT_TRUE(Has(sent, "\x1b[1;36;44mENTER")) << "the @ span in light cyan, not blinking";
}

// The key fed to the prompt and what inputText must hold afterwards; Enter leaves it empty.
struct ExitKeyCase {
  std::string typed;
  std::string result;
};

// The key comes back in the case it was typed, and x ends the prompt just as E does. A program
// that calls this must therefore test for both e and E itself, and decide what other keys mean.
TEST(Prompts, PressEnterOrExitGivesTheKey) {
  for (const ExitKeyCase &c : {ExitKeyCase{"\r", ""}, ExitKeyCase{"e", "e"},
                               ExitKeyCase{"E", "E"}, ExitKeyCase{"x", "x"}}) {
    SCOPED_TRACE(c.result);
    DoorFixture door;
    StartRemoteCall(door);
    cursorRow = 7;
    cursorColumn = 3;
    door.line.Feed(c.typed);
    ASSERT_EQ(door.Run(DoorPressEnterOrExit), std::nullopt);
    EXPECT_EQ(inputText, c.result);
    const std::string sent = door.TakeSent();
    EXPECT_TRUE(Has(sent, "to Continue or ("));
    EXPECT_FALSE(Has(sent, "\x1b[23;1f\x1b[1;32;40m")) << "the key is not echoed";
  }
}

// Off the bottom row the prompt first clears row 23, and that clear puts the caller's cursor
// there: so no line end comes before the text, and the line end after it, on the bottom row,
// goes out twice to scroll the caller's screen.
TEST(Prompts, PressEnterOrExitWithoutAnsi) {
  DoorFixture door;
  StartRemoteCall(door, 0);
  cursorRow = 5;
  door.line.Feed("\r");
  ASSERT_EQ(door.Run(DoorPressEnterOrExit), std::nullopt);
  // No escape sequence reaches a plain terminal: the prompt takes a line of its own.
  EXPECT_EQ(door.TakeSent(),
            "\r\n" + std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit\r\n");
  // One line end goes out before the text and one after it, so the row moves from 5 to 6 to 7.
  EXPECT_EQ(cursorRow, 7);
}

// The column given is where the field ends. Ten cells ending at column 5 would start at 5 - 10 + 1
// = -4, so the start is held at 1 and the width, passed by reference, is cut to the 5 cells that
// fit.
TEST(Prompts, BlankFieldNeverStartsLeftOfColumnOne) {
  DoorFixture door;
  StartRemoteCall(door);
  int16_t width = 10;
  ASSERT_EQ(door.Run([&] { DoorBlankField(4, 5, width); }), std::nullopt);
  EXPECT_EQ(width, 5);
  const std::string sent = door.TakeSent();
  EXPECT_TRUE(Has(sent, "\x1b[4;1f\x1b[1;37;40m     \x1b[0m"));
  // The last 20 characters are the cursor move (6), the colour (10) and the reset (4): after
  // blanking, the cursor goes back to the start of the field.
  EXPECT_EQ(sent.substr(sent.size() - 20), "\x1b[4;1f\x1b[1;37;40m\x1b[0m");
  EXPECT_EQ(cursorRow, 4);
  EXPECT_EQ(cursorColumn, 1);
}

// With room to the left the width stays as given, and the field starts at 40 - 3 + 1 = 38.
TEST(Prompts, BlankFieldEndsAtItsColumn) {
  DoorFixture door;
  StartRemoteCall(door);
  int16_t width = 3;
  ASSERT_EQ(door.Run([&] { DoorBlankField(2, 40, width); }), std::nullopt);
  EXPECT_EQ(width, 3);
  EXPECT_TRUE(Has(door.TakeSent(), "\x1b[2;38f\x1b[1;37;40m   \x1b[0m"));
  EXPECT_EQ(cursorColumn, 38);
}

// Each test starts a remote call, writes the bulletin and the list it needs, then calls Show.
// ASKWELL.BUL holds the name of the list file.
class TopTen : public testing::Test {
protected:
  void SetUp() override {
    StartRemoteCall(door);
    // The name is global and outlives a display, so one left by an earlier test must not reach
    // this one.
    topTenListName.clear();
  }
  // The keys are fed before the routine runs, because it waits for them. The default Enter answers
  // the closing prompt; a test that asks the question first has to supply that answer too.
  std::string Show(const std::string &askFirst, const std::string &typed = "\r") {
    door.line.Feed(typed);
    EXPECT_EQ(door.Run([&] { DoorTopTen(askFirst); }), std::nullopt);
    return door.TakeSent();
  }
  static std::string Lines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
      lines.push_back("entry " + std::to_string(i));
    }
    return testsupport::JoinLines(lines);
  }
  DoorFixture door;
};

TEST_F(TopTen, ShowsFourteenLinesInTheirColours) {
  door.Write("ASKWELL.BUL", "scores.txt\r\n");
  door.Write("scores.txt", Lines(16));
  const std::string sent = Show("N");
  const std::vector<std::string> colours = {"1;37", "1;32", "1;33", "1;31", "1;36"};
  for (size_t i = 0; i < colours.size(); ++i) {
    // The escape after the number closes the match; without it "entry 1" would also be found in
    // "entry 13".
    EXPECT_TRUE(Has(sent, "\x1b[" + colours[i] + ";40mentry " + std::to_string(i + 1) + "\x1b"))
        << "line " << i + 1;
  }
  EXPECT_TRUE(Has(sent, "\x1b[1;36;40mentry 13\x1b"));
  EXPECT_TRUE(Has(sent, "\x1b[1;33;40mentry 14\x1b"));
  EXPECT_FALSE(Has(sent, "entry 15"));
  EXPECT_TRUE(Has(sent, "> to Continue "));
  EXPECT_EQ(topTenListName, "scores.txt");
}

TEST_F(TopTen, AShortListShowsWhatItHas) {
  door.Write("ASKWELL.BUL", "scores.txt\r\n");
  door.Write("scores.txt", Lines(3));
  const std::string sent = Show("n");
  EXPECT_TRUE(Has(sent, "entry 3"));
  EXPECT_TRUE(Has(sent, "> to Continue "));
}

// One key is enough here: after a no there is no closing prompt to answer.
TEST_F(TopTen, NoMeansTheClearedScreenOnly) {
  door.Write("ASKWELL.BUL", "scores.txt\r\n");
  door.Write("scores.txt", Lines(3));
  const std::string sent = Show("y", "n");
  EXPECT_TRUE(Has(sent, "\x1b[2J"));
  EXPECT_TRUE(Has(sent, "Would you like to see the Top Ten List? [Y/n] > "));
  EXPECT_FALSE(Has(sent, "entry"));
  EXPECT_FALSE(Has(sent, "Continue"));
}

// The first Enter answers the question and counts as yes; the second ends the closing prompt.
TEST_F(TopTen, AnyOtherAnswerShowsTheList) {
  door.Write("ASKWELL.BUL", "scores.txt\r\n");
  door.Write("scores.txt", Lines(2));
  EXPECT_TRUE(Has(Show("Y", "\r\r"), "entry 2"));
}

// A bulletin that cannot hold a name is deleted; a missing bulletin or list is reported the same
// way, and nothing an earlier display left is opened instead.
struct MissingCase {
  const char *name;
  const char *bulletin; // nullptr: no bulletin file
  bool bulletinStays;
};

// Adds a parameter to TopTen and keeps its call set-up and Show.
class TopTenMissing : public TopTen, public testing::WithParamInterface<MissingCase> {};

TEST_P(TopTenMissing, SaysSoAndWaitsForEnter) {
  const MissingCase &c = GetParam();
  if (c.bulletin != nullptr) {
    door.Write("ASKWELL.BUL", c.bulletin);
  }
  // A readable list under the name left from before: if that stale name were opened, its "entry"
  // lines would appear in the output.
  door.Write("old.txt", Lines(3));
  topTenListName = "old.txt";
  const std::string sent = Show("N");
  EXPECT_TRUE(Has(sent, "Sorry, couldn't find the Top Ten List!\x1b[0m\x07"));
  EXPECT_TRUE(Has(sent, "> to Continue "));
  EXPECT_FALSE(Has(sent, "entry"));
  // NoBulletin expects false because the file was never there, ShortBulletinDeleted because it was
  // removed. A bulletin that names a list which does not exist is kept.
  EXPECT_EQ(door.Exists("ASKWELL.BUL"), c.bulletinStays);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TopTenMissing,
    testing::Values(MissingCase{"NoBulletin", nullptr, false},
                    MissingCase{"ShortBulletinDeleted", "a.txt\r\n", false},
                    MissingCase{"ListFileMissing", "nowhere.txt\r\n", true}),
    [](const testing::TestParamInfo<MissingCase> &param) { return param.param.name; });

} // namespace
