// A harness for the input routines: a call in progress on the memory line (or a LOCAL run), input
// scheduled ahead of a routine that blocks, and a probe that sees each status-line refresh.
//
// Scripts, one command after another (blanks and line ends between them):
//   PUSH "text"   the caller sends these bytes
//   KEY "x"       a local key; KEY F10, KEY UP ... a named extended key (see KeyNamed)
//   TICK n        what follows comes n seconds later (decimals allowed)
// Strings take \r \n \b \e (Escape) \t \\ \" and \xNN.
#pragma once
#include "platform/wait.h"
#include "support/door_fixture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct CallSetup {
  bool remote = true;           // false: a LOCAL run (no line, baudRate "LOCAL")
  bool ansi = false;            // the caller's terminal takes ANSI (graphics too)
  int16_t minutesLeft = 60;     // what the caller brought
  int16_t dropFileKind = 9;     // GTUSER.BBS: nothing is written back at the end
};

// Puts the door where a finished start-up leaves it: caller record, call-state flags, the status
// line drawn, the port open on the fixture's memory line with the carrier-loss event bound.
void BeginCall(DoorFixture &door, const CallSetup &setup = {});

// The key string of a named local key: F1..F10, HOME, UP, PGUP, LEFT, RIGHT, END, DOWN, PGDN,
// INS, DEL, CTRL-RIGHT, ALT-X, ALT-N.
std::string KeyNamed(std::string_view name);

// Schedules the script's input from the fake clock's present moment on.
void Schedule(DoorFixture &door, std::string_view script);

struct InputArgs {
  int16_t maxLength = 80, timeLimit = 0, echoFore = 15, echoBack = 0, stopAtMax = 0;
  std::string prompt;
  int16_t promptFore = 11, promptBack = 0, promptRow = 0, promptColumn = 0, echo = 1;
};

// DoorInput with these arguments under the fixture's trap: the exit code when it ended the call.
std::optional<int> RunInput(DoorFixture &door, const InputArgs &args);

// Records the second of the day of every status-line refresh, seen as a change of row 25 of the
// local screen between two waits of an input loop, and the second at which each wait that
// sleeps begins. Registered as a wait source while it lives.
class StatusRefreshProbe final : public platform::WaitSource {
public:
  StatusRefreshProbe();
  ~StatusRefreshProbe() override;
  StatusRefreshProbe(const StatusRefreshProbe &) = delete;
  StatusRefreshProbe &operator=(const StatusRefreshProbe &) = delete;
  bool InputReady() override;
  int64_t NextDeadline() override;
  const std::vector<int32_t> &Seconds() const { return seconds_; }
  const std::vector<int32_t> &Sleeps() const { return sleeps_; }

private:
  uint64_t seen_;
  std::vector<int32_t> seconds_;
  std::vector<int32_t> sleeps_;
};

// Seconds of the day of the fake clock.
int32_t ClockSecond(DoorFixture &door);

} // namespace testsupport
