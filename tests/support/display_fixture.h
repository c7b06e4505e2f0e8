// An in-process door for the tests of the display layer and below: every shared field, the local
// screen, the console device, the serial kit and the keyboard put back to program start; a fake
// clock, scripted local keys and a memory line installed; a temporary working directory.
// Routines that end the process are run through Run, which gives back the exit code. The door
// layer's tests use DoorFixture (door_fixture.h), which adds the fatal-error trap.
#pragma once
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/line_memory.h"
#include "support/temp_dir.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

// 21 December 1998, 09:05:00: the local call of the start-up examples.
inline constexpr platform::LocalDateTime kDoorTestStart{1998, 12, 21, 9, 5, 0};

class DisplayFixture {
public:
  explicit DisplayFixture(platform::LocalDateTime start = kDoorTestStart);
  ~DisplayFixture();
  DisplayFixture(const DisplayFixture &) = delete;
  DisplayFixture &operator=(const DisplayFixture &) = delete;

  platform::FakeClock clock;
  platform::ScriptedKeyboard keys;
  platform::MemoryLine line;

  // Runs `routine`. The exit code when it ended the process (through DoorErrorHandler or
  // EndProcess), nullopt when it returned.
  std::optional<int> Run(const std::function<void()> &routine);

  void SetCommandTail(const std::string &tail);
  // Environment variables for this test only; the values found are put back afterwards.
  void SetEnv(const std::string &name, const std::string &value);

  // Files in the working directory.
  const std::string &Dir() const { return dir_.Path(); }
  std::string PathOf(const std::string &name) const { return dir_ / name; }
  void Write(const std::string &name, const std::string &bytes) const;
  std::string Read(const std::string &name) const;
  bool Exists(const std::string &name) const;

  // What the caller received since the last call.
  std::string TakeSent() { return line.TakeSent(); }
  // A row of the local screen as text, trailing blanks removed.
  std::string ScreenRow(int row) const;
  // Local beeps since the fixture was made.
  uint64_t Beeps() const;

private:
  void ResetDoor();
  void RememberEnv(const std::string &name);

  TempDir dir_{true};
  uint64_t beepsAtStart_ = 0;
  std::map<std::string, std::optional<std::string>> savedEnv_;
};

} // namespace testsupport
