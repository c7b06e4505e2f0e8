// The line input, the prompts and the file displays with named options do what the positional
// calls they stand for do: the same bytes to the caller and the same result.
#include "door/hatchway.h"
#include "state/state.h"
#include "support/door_fixture.h"
#include "support/input_script.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DoorFixture;

// What one run leaves behind for comparison. The code is empty when the routine returned by
// itself, so a call that ended early in one form only would show up here even if the bytes agreed.
struct Outcome {
  std::optional<int> code;
  std::string sent, input;
};

// One call from the start, the same keys, then the routine.
Outcome Ran(const char *script, const std::function<void()> &routine) {
  // Each run has its own fixture, so the positional run leaves no file, scheduled key or sent byte
  // for the named run to find.
  DoorFixture door;
  door.Write("note.txt", "first line\r\nsecond line\r\n");
  testsupport::BeginCall(door, {.ansi = true});
  // The bytes of the call's start are dropped, so sent holds the output of the routine alone.
  door.TakeSent();
  testsupport::Schedule(door, script);
  std::optional<int> code = door.Run(routine);
  return {code, door.TakeSent(), inputText};
}

// One behaviour written in both forms. The positional call is the reference that the named one is
// measured against.
struct NamedCase {
  const char *name;
  const char *script;
  std::function<void()> positional, named;
};

TEST(NamedOptions, ForwardToThePositionalCalls) {
  const NamedCase cases[] = {
      {"an answer with a prompt", R"(PUSH "yes\r")",
       [] { DoorInput(10, 0, 10, 0, 0, "Well? ", 14, 1, 3, 5, 1); },
       [] {
         // Options left out must fall back to the values spelled out above: no time limit,
         // background 0, no finish at the maximum length, and echo on.
         DoorInput({.maxLength = 10, .echoFore = 10, .prompt = "Well? ", .promptFore = 14,
                    .promptBack = 1, .promptRow = 3, .promptColumn = 5});
       }},
      {"an input that ends at its length, without echo", R"(PUSH "abcdef")",
       [] { DoorInput(3, 0, 7, 0, 1, "", 7, 0, 0, 0, 0); },
       [] { DoorInput({.maxLength = 3, .atMax = AtMaxLength::Finish, .echo = false}); }},
      {"a refused key past the length", R"(PUSH "abcd\r")",
       [] { DoorInput(3, 0, 7, 0, 0, "", 7, 0, 0, 0, 1); },
       [] { DoorInput({.maxLength = 3}); }},
      {"an input past its time", "TICK 20",
       [] { DoorInput(0, 10, 7, 0, 0, "", 7, 0, 0, 0, 1); },
       [] { DoorInput({.timeLimit = 10}); }},
      {"the coloured prompt", R"(PUSH "\r")",
       [] { DoorPressEnterColoured(12, 1, 1, "^"); },
       [] { DoorPressEnterColoured({.fore = 12, .back = 1, .percentPrefix = true, .codeChar = "^"}); }},
      {"a file cleared first, with a pause", R"(PUSH "\r")",
       [] {
         std::string name = " note.txt ";
         DoorShowFile(name, 1, 1);
       },
       [] {
         // The blanks around the name go to both forms, so the handling of the name is compared as
         // well as the flags.
         std::string name = " note.txt ";
         DoorShowFile(name, {.pauseAtEnd = true, .mode = ShowFileMode::ClearFirst});
       }},
      {"a raw file waiting for the caller's quit key", R"(TICK 1 PUSH "q")",
       [] {
         std::string name = "note.txt";
         DoorShowRawFile(name, 2, 1);
       },
       [] {
         // AwaitQuitKey stands for the 2 and noAbort for the 1 of the positional call.
         std::string name = "note.txt";
         DoorShowRawFile(name, {.end = RawFileEnd::AwaitQuitKey, .noAbort = true});
       }},
  };
  for (const NamedCase &c : cases) {
    SCOPED_TRACE(c.name);
    Outcome positional = Ran(c.script, c.positional);
    Outcome named = Ran(c.script, c.named);
    // Two runs that both sent nothing would compare equal and prove nothing, so the reference has
    // to have sent something first.
    EXPECT_NE(positional.sent, "");
    EXPECT_EQ(named.code, positional.code);
    EXPECT_EQ(named.sent, positional.sent);
    EXPECT_EQ(named.input, positional.input);
  }
}

} // namespace
