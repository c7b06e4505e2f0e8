// The small machine services: the tick-counted delay on the fake clock, the two file tests,
// attributes, the destructive local backspace, the screen copy, the DOS version and the exit code.
#include "display/dos_version.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/video_memory.h"
#include "support/display_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using DoorFixture = testsupport::DisplayFixture;

constexpr int64_t kMicrosPerTick = 54'925; // 65536 / 1193182 s, rounded down

struct DelayCase {
  int16_t seconds;
  int64_t ticks; // tick changes the delay lasts
};

// n seconds are 18 x n changes of the tick count; the first tick may be partial, so the delay
// lasts between 18n - 1 and 18n whole ticks. n is an unsigned count.
TEST(DelaySeconds, LastsEighteenTickChangesASecond) {
  const DelayCase cases[] = {{0, 0}, {1, 18}, {2, 36}, {10, 180}, {-1, 65535LL * 18}};
  for (const DelayCase &c : cases) {
    SCOPED_TRACE(c.seconds);
    DoorFixture door;
    // Start part-way into a tick, as a delay usually does.
    door.clock.Advance(kMicrosPerTick / 3);
    const int64_t ticksBefore = TimerTicks();
    const int64_t before = door.clock.MonotonicMicros();
    DelaySeconds(c.seconds);
    EXPECT_EQ(TimerTicks() - ticksBefore, c.ticks);
    const int64_t elapsed = door.clock.MonotonicMicros() - before;
    EXPECT_LE(elapsed, c.ticks * (kMicrosPerTick + 1));
    if (c.ticks > 0) {
      EXPECT_GT(elapsed, (c.ticks - 1) * kMicrosPerTick);
    }
  }
}

// A delay ends on a tick change, so the next one starts on a whole tick: 2 x 0.989 s.
TEST(DelaySeconds, FromATickChangeTwoSecondsAre36WholeTicks) {
  DoorFixture door;
  DelaySeconds(1);
  const int64_t before = door.clock.MonotonicMicros();
  DelaySeconds(2);
  const int64_t elapsed = door.clock.MonotonicMicros() - before;
  EXPECT_GE(elapsed, 1'977'315);
  EXPECT_LE(elapsed, 1'977'316);
}

// The tick arithmetic holds on a machine that has been up for decades.
TEST(DelaySeconds, KeepsCountingOnALongUptime) {
  DoorFixture door;
  door.clock.Advance(40LL * 365 * 24 * 3600 * 1'000'000);
  const int64_t ticksBefore = TimerTicks();
  DelaySeconds(2);
  EXPECT_EQ(TimerTicks() - ticksBefore, 36);
}

TEST(DelaySeconds, AKeyEndsOnlyThePauseThatAKeyMayEnd) {
  DoorFixture door;
  const int64_t start = door.clock.MonotonicMicros();
  door.keys.Push("x", start + 500'000);
  DelaySeconds(2);
  EXPECT_GT(door.clock.MonotonicMicros() - start, 1'900'000) << "the plain pause ignores keys";
  EXPECT_EQ(door.keys.Pending(), 1u);
  EXPECT_EQ(platform::Keyboard().ReadKey(), "x");

  const int64_t second = door.clock.MonotonicMicros();
  door.keys.Push("y", second + 500'000);
  DelaySecondsOrKey(2);
  EXPECT_EQ(door.clock.MonotonicMicros() - second, 500'000) << "ends when the key comes";
  EXPECT_EQ(door.keys.Pending(), 1u) << "the key stays unread";
}

TEST(FileTests, ExistsAndCanOpen) {
  DoorFixture door;
  door.Write("answers.txt", "x\r\n");
  door.Write("empty.txt", "");
  std::filesystem::create_directory(door.PathOf("screens"));
  ASSERT_EQ(mkfifo(door.PathOf("pipe").c_str(), 0600), 0);
  struct Case {
    std::string name;
    int16_t exists, canOpen;
  };
  const Case cases[] = {
      {"", -1, 0},
      {std::string(1, '\0'), -1, 0},
      {"answers.txt", 0, -1},
      {std::string("answers.txt") + '\0', 0, -1},
      {std::string("answers.txt") + '\0' + "garbage", 0, -1},
      {"ANSWERS.TXT", 0, -1}, // a DOS name finds the lower-case file
      {"empty.txt", 0, -1},
      {"screens", 0, 0}, // a directory exists but does not open as a file
      {"SCREENS\\..\\answers.txt", 0, -1},
      {"missing.txt", -1, 0},
      {"nodir/answers.txt", -1, 0},
      {"pipe", 0, 0}, // a FIFO is no file to read, and testing it does not hang
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExists(c.name), c.exists);
    EXPECT_EQ(FileCanOpen(c.name), c.canOpen);
  }
}

// A Linux path is often longer than 79 characters: the whole name is tested, never its start.
TEST(FileTests, LongNamesAreNeverCutShort) {
  DoorFixture door;
  const std::string dir(90, 'd');
  std::filesystem::create_directory(door.PathOf(dir));
  door.Write(dir + "/answers.txt", "x");
  const std::string full = door.PathOf(dir + "/answers.txt");
  ASSERT_GT(full.size(), 100u);
  EXPECT_EQ(FileCanOpen(full), -1);
  EXPECT_EQ(FileExists(full), 0);

  door.Write(std::string(79, 'f'), "a file named by the first 79 characters");
  const std::string longer = std::string(79, 'f') + "-and-more";
  EXPECT_EQ(FileCanOpen(longer), 0);
  EXPECT_EQ(FileExists(longer), -1);
}

TEST(Attributes, PackAndUnpack) {
  struct Case {
    int16_t fore, back, attribute;
  };
  const Case cases[] = {
      {15, 1, 31}, {31, 4, 207}, {28, 0, 140}, {7, 0, 7}, {0, 7, 112}, {16, 0, 128}, {31, 7, 255},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.attribute);
    int16_t attribute = -1;
    PackAttribute(c.fore, c.back, attribute);
    EXPECT_EQ(attribute, c.attribute);
    int16_t fore = -1, back = -1;
    UnpackAttribute(fore, back, c.attribute);
    EXPECT_EQ(fore, c.fore);
    EXPECT_EQ(back, c.back);
  }
  int16_t fore = -1, back = -1;
  UnpackAttribute(fore, back, 143);
  EXPECT_EQ(fore, 31);
  EXPECT_EQ(back, 0);
}

TEST(Attributes, EveryColourPairComesBackAsPacked) {
  for (int16_t fore = 0; fore < 32; ++fore)
    for (int16_t back = 0; back < 8; ++back) {
      int16_t attribute = 0, f = -1, b = -1;
      PackAttribute(fore, back, attribute);
      UnpackAttribute(f, b, attribute);
      ASSERT_EQ(f, fore);
      ASSERT_EQ(b, back);
    }
}

// Background numbers above 7 spill into the blink bit, as the packing formula has it.
TEST(Attributes, BackgroundAboveSevenSetsTheBlinkBit) {
  int16_t attribute = 0;
  PackAttribute(7, 12, attribute);
  EXPECT_EQ(attribute, 0xC7);
}

struct BackspaceCase {
  int row, column; // cursor before
  int16_t blankRow, blankColumn;
};

TEST(LocalBackspace, BlanksTheCellBeforeTheCursor) {
  const BackspaceCase cases[] = {{5, 1, 4, 80}, {1, 1, 1, 1}, {3, 10, 3, 9}, {23, 80, 23, 79}};
  for (const BackspaceCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    DoorFixture door;
    platform::VideoMemory &video = platform::Video();
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        video.WriteCell(row, column, 'x', 0x1E);
    video.SetCursor(c.row, c.column);
    int16_t row = 0, column = 0;
    LocalBackspace(row, column);
    EXPECT_EQ(row, c.blankRow);
    EXPECT_EQ(column, c.blankColumn);
    EXPECT_EQ(video.CellAt(c.blankRow, c.blankColumn), (platform::Cell{' ', 0x1E}));
    int blanks = 0;
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col)
        blanks += video.CellAt(r, col).ch == ' ';
    EXPECT_EQ(blanks, 1) << "only that cell";
  }
}

TEST(CopyTextScreen, WordsAreCharacterAndAttributeRowByRow) {
  DoorFixture door;
  platform::VideoMemory &video = platform::Video();
  video.WriteCell(1, 1, 'A', 0x1F);
  video.WriteCell(2, 1, 'B', 0xCF);
  video.WriteCell(25, 80, 0xDB, 0x70);
  for (int16_t page : {int16_t{0}, int16_t{1}})
    for (int16_t noWait : {int16_t{0}, int16_t{1}}) {
      std::array<int16_t, 2000> words{};
      CopyTextScreen(words.data(), page, noWait);
      EXPECT_EQ(static_cast<uint16_t>(words[0]), 0x1F41);
      EXPECT_EQ(static_cast<uint16_t>(words[80]), 0xCF42);
      EXPECT_EQ(static_cast<uint16_t>(words[1999]), 0x70DB);
      EXPECT_EQ(static_cast<uint16_t>(words[1]), 0x0720) << "a blank cell";
    }
}

TEST(FlushDosKeyboard, DiscardsTheKeysWaitingNow) {
  DoorFixture door;
  door.keys.PushText("abc");
  door.keys.Push("later", door.clock.MonotonicMicros() + 1'000'000);
  FlushDosKeyboard();
  EXPECT_EQ(door.keys.Pending(), 1u);
  door.clock.AdvanceSeconds(1);
  EXPECT_EQ(platform::Keyboard().ReadKey(), "later");
}

TEST(GetDosVersion, ReportsTheVersionAndDosOneForZero) {
  struct Case {
    int16_t major, minor, wantMajor, wantMinor;
  };
  const Case cases[] = {{6, 22, 6, 22}, {5, 0, 5, 0}, {2, 11, 2, 11}, {0, 99, 1, 0}};
  for (const Case &c : cases) {
    DoorFixture door;
    SetReportedDosVersion(c.major, c.minor);
    int16_t major = -1, minor = -1;
    GetDosVersion(major, minor);
    EXPECT_EQ(major, c.wantMajor);
    EXPECT_EQ(minor, c.wantMinor);
  }
}

TEST(SetExitCode, TheLastStoredCodeIsTheExitCodeHoweverTheProgramEnds) {
  struct Case {
    const char *name;
    std::vector<int16_t> codes;
    int endsWith; // the code the program's own end asks for
    int exitCode;
  };
  const Case cases[] = {
      {"none stored", {}, 3, 3},         {"one", {1}, 0, 1},
      {"the last wins", {1, 62}, 0, 62}, {"over the end's own", {62}, 9, 62},
      {"the low byte", {300}, 0, 44},    {"zero", {5, 0}, 7, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture door;
    for (int16_t code : c.codes)
      SetExitCode(code);
    EXPECT_EQ(door.Run([&] { platform::EndProcess(c.endsWith); }), c.exitCode);
  }
}

} // namespace
