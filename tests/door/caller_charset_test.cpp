// The caller's character set chosen at the start of a call: by the setting, or with "auto" by
// asking an ANSI caller's terminal where a UTF-8 box-drawing line leaves its cursor. The reply,
// whole, late, cut off or never ending, never reaches the line input.
#include "display/display.h"
#include "display/serial.h"
#include "door/caller_charset.h"
#include "door/hatchway.h"
#include "state/state.h"
#include "support/door_fixture.h"
#include "support/input_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::CallerCharset;

const std::string kProbe = "\r\xE2\x94\x80\x1B[6n";
const std::string kErase = "\r   \r";

struct ProbeCase {
  const char *name;
  const char *setting; // nullptr: not set
  bool ansi;
  std::string reply;   // the terminal's answer, 50 ms after the probe
  CallerCharset chosen;
  std::string sent;    // what the choice sent to the caller
};

const ProbeCase kCases[] = {
    {"NotSetIsCp437", nullptr, true, "", CallerCharset::Cp437, ""},
    {"Cp437", "cp437", true, "", CallerCharset::Cp437, ""},
    {"Utf8NeedsNoProbe", "utf-8", true, "", CallerCharset::Utf8, ""},
    {"Utf8InCapitals", "UTF-8", false, "", CallerCharset::Utf8, ""},
    {"UnknownIsCp437", "latin1", true, "", CallerCharset::Cp437, ""},
    {"AutoWithoutAnsiAsksNothing", "auto", false, "", CallerCharset::Cp437, ""},
    {"AutoColumnTwoIsUtf8", "auto", true, "\x1b[24;2R", CallerCharset::Utf8, kProbe + kErase},
    {"AutoColumnFourIsCp437", "auto", true, "\x1b[24;4R", CallerCharset::Cp437, kProbe + kErase},
    {"AutoColumnTwelveIsCp437", "auto", true, "\x1b[1;12R", CallerCharset::Cp437,
     kProbe + kErase},
    {"AutoTypedKeysBeforeTheReply", "auto", true, "xy\x1b[3;2R", CallerCharset::Utf8,
     kProbe + kErase},
    {"AutoNoReplyIsCp437", "auto", true, "", CallerCharset::Cp437, kProbe + kErase},
    {"AutoNotAReport", "auto", true, "\x1b[2;2x", CallerCharset::Cp437, kProbe + kErase},
};

class CharsetProbe : public ::testing::TestWithParam<ProbeCase> {};

// After the choice a line typed is the line meant: no byte of the reply is in it.
TEST_P(CharsetProbe, ChoosesAndLeavesNothingBehind) {
  const ProbeCase &c = GetParam();
  testsupport::DoorFixture door;
  if (c.setting)
    door.SetEnv("HATCHWAY_CALLER_CHARSET", c.setting);
  else
    door.SetEnv("HATCHWAY_CALLER_CHARSET", "");
  testsupport::BeginCall(door, {.ansi = c.ansi});
  door.TakeSent();
  const int64_t start = door.clock.MonotonicMicros();
  door.line.Feed(c.reply, start + 50'000);
  ASSERT_EQ(door.Run(ChooseCallerCharset), std::nullopt);
  EXPECT_EQ(SerialCharset(), c.chosen);
  EXPECT_EQ(door.TakeSent(), c.sent);
  EXPECT_LE(door.clock.MonotonicMicros() - start, 1'000'000) << "no wait past the bound";
  testsupport::Schedule(door, R"(TICK 1 PUSH "ok\r")");
  ASSERT_EQ(testsupport::RunInput(door, {}), std::nullopt);
  EXPECT_EQ(inputText, "ok");
}

INSTANTIATE_TEST_SUITE_P(Settings, CharsetProbe, ::testing::ValuesIn(kCases),
                         [](const auto &p) { return std::string(p.param.name); });

// A reply that never ends is given up at the second, and the rest of it, however long it goes
// on, is swallowed by the key intake.
TEST(CharsetProbeReply, ANeverEndingReplyIsBounded) {
  testsupport::DoorFixture door;
  door.SetEnv("HATCHWAY_CALLER_CHARSET", "auto");
  testsupport::BeginCall(door, {.ansi = true});
  const int64_t start = door.clock.MonotonicMicros();
  door.line.Feed("\x1b[12;", start + 10'000);
  for (int i = 0; i < 300; ++i)
    door.line.Feed("7", start + 20'000 + i * 10'000);
  door.line.Feed("ok\r", start + 4'000'000);
  ASSERT_EQ(door.Run(ChooseCallerCharset), std::nullopt);
  EXPECT_EQ(SerialCharset(), CallerCharset::Cp437);
  EXPECT_LE(door.clock.MonotonicMicros() - start, 1'100'000);
  ASSERT_EQ(testsupport::RunInput(door, {}), std::nullopt);
  EXPECT_EQ(inputText, "ok");
}

// With UTF-8 chosen the caller's screen gets the glyphs in UTF-8, the local screen and the
// framework's cursor stay in CP437 columns.
TEST(CharsetProbeReply, Utf8OutputKeepsCp437Columns) {
  testsupport::DoorFixture door;
  door.SetEnv("HATCHWAY_CALLER_CHARSET", "utf-8");
  testsupport::BeginCall(door);
  ASSERT_EQ(door.Run(ChooseCallerCharset), std::nullopt);
  door.TakeSent();
  cursorRow = 3;
  cursorColumn = 1;
  DoorPrint("\xc9\xcd\xbb \x82t\x82", 15, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(door.TakeSent(), "\u2554\u2550\u2557 \u00e9t\u00e9");
  EXPECT_EQ(cursorColumn, 8);
  EXPECT_EQ(door.ScreenRow(3), "\xc9\xcd\xbb \x82t\x82");
}

} // namespace
