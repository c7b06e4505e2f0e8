// The caller's escape sequences in the key intake: every key sequence of today's terminals taken
// whole by the line input (dropped, or an arrow word in arrow-key mode), Alt keys, a sequence
// ended by a control byte, sequences split across reads with pauses under and over the bound,
// oversized ones, and DoorGetKey keeping a partial sequence.
#include "door/hatchway.h"
#include "door/key_sequence.h"
#include "state/state.h"
#include "support/door_fixture.h"
#include "support/input_script.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

namespace {

struct TerminalKey {
  const char *terminal;
  const char *capability; // the terminfo name of the key
  std::string bytes;
  const char *arrow = nullptr; // the arrow word it gives in arrow-key mode
};

// From `infocmp -1` of linux, rxvt, xterm, vt220 (ncurses 6.4) and putty (Debian's ncurses-term
// 6.4), written out here so that the test reads no terminfo database. xterm's cursor keys are
// also sent as ESC [ A.. in its normal cursor mode.
std::vector<TerminalKey> TerminalKeys() {
  return {
      {"linux", "kcuu1", "\x1b[A", "UP"},
      {"linux", "kcud1", "\x1b[B", "DOWN"},
      {"linux", "kcuf1", "\x1b[C", "RIGHT"},
      {"linux", "kcub1", "\x1b[D", "LEFT"},
      {"linux", "kf1", "\x1b[[A"},
      {"linux", "kf2", "\x1b[[B"},
      {"linux", "kf3", "\x1b[[C"},
      {"linux", "kf4", "\x1b[[D"},
      {"linux", "kf5", "\x1b[[E"},
      {"linux", "kf6", "\x1b[17~"},
      {"linux", "kf10", "\x1b[21~"},
      {"linux", "kf12", "\x1b[24~"},
      {"linux", "khome", "\x1b[1~"},
      {"linux", "kend", "\x1b[4~"},
      {"linux", "kich1", "\x1b[2~"},
      {"linux", "kdch1", "\x1b[3~"},
      {"linux", "kpp", "\x1b[5~"},
      {"linux", "knp", "\x1b[6~"},
      {"linux", "kb2", "\x1b[G"},
      {"rxvt", "kcuu1", "\x1b[A", "UP"},
      {"rxvt", "kLFT", "\x1b[d"},
      {"rxvt", "kRIT", "\x1b[c"},
      {"rxvt", "kf1", "\x1b[11~"},
      {"rxvt", "kf21", "\x1b[23$"},
      {"rxvt", "kf23", "\x1b[11^"},
      {"rxvt", "kf43", "\x1b[23@"},
      {"rxvt", "kDC", "\x1b[3$"},
      {"rxvt", "kHOM", "\x1b[7$"},
      {"rxvt", "kEND", "\x1b[8$"},
      {"rxvt", "khome", "\x1b[7~"},
      {"rxvt", "kend", "\x1b[8~"},
      {"rxvt", "kb2", "\x1bOu"},
      {"rxvt", "kcbt", "\x1b[Z"},
      {"xterm", "kcuu1", "\x1bOA", "UP"},
      {"xterm", "kcud1", "\x1bOB", "DOWN"},
      {"xterm", "kcuf1", "\x1bOC", "RIGHT"},
      {"xterm", "kcub1", "\x1bOD", "LEFT"},
      {"xterm", "kf1", "\x1bOP"},
      {"xterm", "kf4", "\x1bOS"},
      {"xterm", "kf5", "\x1b[15~"},
      {"xterm", "kf13", "\x1b[1;2P"},
      {"xterm", "kf17", "\x1b[15;2~"},
      {"xterm", "khome", "\x1bOH"},
      {"xterm", "kend", "\x1bOF"},
      {"xterm", "kLFT", "\x1b[1;2D"},
      {"xterm", "kRIT", "\x1b[1;2C"},
      {"xterm", "kHOM", "\x1b[1;2H"},
      {"xterm", "kDC", "\x1b[3;2~"},
      {"xterm", "kcbt", "\x1b[Z"},
      {"vt220", "kcuu1", "\x1b[A", "UP"},
      {"vt220", "kcub1", "\x1b[D", "LEFT"},
      {"vt220", "kf1", "\x1bOP"},
      {"vt220", "kf6", "\x1b[17~"},
      {"vt220", "kf20", "\x1b[34~"},
      {"vt220", "kdch1", "\x1b[3~"},
      {"putty", "kcuu1", "\x1bOA", "UP"},
      {"putty", "kcud1", "\x1bOB", "DOWN"},
      {"putty", "kf0", "\x1bOy"},
      {"putty", "kf1", "\x1b[11~"},
      {"putty", "kf5", "\x1b[15~"},
      {"putty", "khome", "\x1b[1~"},
      {"putty", "kend", "\x1b[4~"},
      {"putty", "knp", "\x1b[6~"},
  };
}

std::string Escaped(const std::string &bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\x1b')
      out += "\\e";
    else if (c == '\\' || c == '"')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out;
}

struct Typed {
  std::string text, sent;
};

Typed TypeLine(const std::string &script, int16_t arrows) {
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  arrowKeyMode = arrows;
  door.TakeSent();
  testsupport::Schedule(door, script);
  EXPECT_EQ(testsupport::RunInput(door, {}), std::nullopt);
  return {inputText, door.TakeSent()};
}

class TerminalKeyCase : public ::testing::TestWithParam<TerminalKey> {};

// Typed between two letters, a key's sequence leaves nothing in the answer or the echo; in
// arrow-key mode a cursor key ends the input with its word in place of the text.
TEST_P(TerminalKeyCase, IsTakenWhole) {
  const TerminalKey &key = GetParam();
  const std::string script = "PUSH \"a" + Escaped(key.bytes) + "b\\r\"";
  const Typed plain = TypeLine(script, 0);
  EXPECT_EQ(plain.text, "ab");
  EXPECT_EQ(plain.sent, "ab\r\n");
  const Typed arrows = TypeLine(script, 1);
  EXPECT_EQ(arrows.text, key.arrow ? key.arrow : "ab");
  EXPECT_EQ(arrows.sent, key.arrow ? "a\r\n" : "ab\r\n");
}

INSTANTIATE_TEST_SUITE_P(Terminfo, TerminalKeyCase, ::testing::ValuesIn(TerminalKeys()),
                         [](const auto &p) {
                           return std::string(p.param.terminal) + "_" + p.param.capability;
                         });

struct IntakeCase {
  const char *name;
  std::string script;
  std::string text; // without arrow-key mode
  int16_t arrows = 0;
};

// Scripts of the input harness: \e is ESC, TICK a pause in seconds.
const IntakeCase kIntakeCases[] = {
    {"BackspaceAndDelBothErase", R"(PUSH "ab\bc\x7fd\r")", "ad"},
    {"AltKeysAreDropped", R"(PUSH "a\ex\e1\e \e~b\r")", "ab"},
    {"EscEscStartsAnew", R"(PUSH "a\e\e[Cb\r")", "ab"},
    {"EscEscCursorKeyIsStillAnArrow", R"(PUSH "a\e\e[A")", "UP", 1},
    {"EscThenEnterKeepsTheEnter", R"(PUSH "ab\e\r")", "ab"},
    {"EscThenBackspaceKeepsTheBackspace", R"(PUSH "ab\e\x7f\r")", "a"},
    {"ControlByteEndsASequenceAndIsItself", R"(PUSH "ab\e[1\x7f\r")", "a"},
    {"HighByteEndsASequence", R"(PUSH "a\e[\xe9b\r")", "ab"},
    {"ShiftedCursorKeyIsNoArrow", R"(PUSH "a\e[1;2Ab\r")", "ab", 1},
    {"SplitUnderThePause", R"(PUSH "a\e" TICK 0.1 PUSH "[" TICK 0.1 PUSH "A")", "UP", 1},
    {"SplitOverThePause", R"(PUSH "a\e[" TICK 0.2 PUSH "Ab\r")", "aAb", 1},
    {"LoneEscThenALetterLater", R"(PUSH "a\e" TICK 0.2 PUSH "b\r")", "ab"},
    {"ThirtyTwoBytesAreStillAKey", "PUSH \"a\\e[" + std::string(29, '1') + "~b\\r\"", "ab"},
    // Past the length bound the rest of the sequence is swallowed up to its end, never typed.
    {"OversizedIsSwallowedToItsEnd", "PUSH \"a\\e[" + std::string(5000, '9') + "Ab\\r\"", "ab", 1},
    {"OversizedEndedByEnter", "PUSH \"a\\e[" + std::string(100, ';') + "\\r\"", "a"},
};

class IntakeScript : public ::testing::TestWithParam<IntakeCase> {};

TEST_P(IntakeScript, GivesTheTextMeant) {
  const IntakeCase &c = GetParam();
  EXPECT_EQ(TypeLine(c.script, c.arrows).text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Keys, IntakeScript, ::testing::ValuesIn(kIntakeCases),
                         [](const auto &p) { return std::string(p.param.name); });

// A sequence is the caller's activity as a typed key is: arrow keys alone keep the inactivity
// clock going.
TEST(KeySequenceIntake, ASequenceCountsAsTheCallersActivity) {
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  testsupport::Schedule(door, R"(TICK 100 PUSH "\e[D" TICK 1 PUSH "\r")");
  const int32_t before = lastKeyTime;
  EXPECT_EQ(testsupport::RunInput(door, {}), std::nullopt);
  EXPECT_GE(lastKeyTime - before, 100);
}

// DoorGetKey never waits for the rest of a sequence and keeps what it has across calls.
TEST(KeySequenceIntake, DoorGetKeyKeepsAPartialSequence) {
  testsupport::DoorFixture door;
  testsupport::BeginCall(door);
  arrowKeyMode = 1;
  door.line.Feed("\x1b[");
  std::vector<std::string> got;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(door.Run(DoorGetKey), std::nullopt);
    got.push_back(inputText);
  }
  door.line.Feed("Ax");
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(door.Run(DoorGetKey), std::nullopt);
    got.push_back(inputText);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"", "", "", testsupport::KeyNamed("UP"), "x"}));
}

// The pause bound is a deadline of the wait: a lone ESC wakes the input once, 150 ms later; with
// nothing pending no deadline is set at all.
TEST(KeySequence, PauseDeadlineOnlyWhilePending) {
  KeySequence sequence;
  EXPECT_EQ(sequence.Deadline(), std::numeric_limits<int64_t>::max());
  sequence.Feed(0x1b, 1000);
  EXPECT_EQ(sequence.Deadline(), 1000 + KeySequence::kPauseMicros);
  EXPECT_FALSE(sequence.Expire(1000 + KeySequence::kPauseMicros - 1));
  sequence.Feed('[', 100'000);
  EXPECT_EQ(sequence.Deadline(), 100'000 + KeySequence::kPauseMicros);
  EXPECT_TRUE(sequence.Expire(100'000 + KeySequence::kPauseMicros));
  EXPECT_FALSE(sequence.Pending());
  EXPECT_EQ(sequence.Feed('A', 300'000).kind, SequenceStep::Kind::Byte);
}

} // namespace
