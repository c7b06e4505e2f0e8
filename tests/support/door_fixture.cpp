#include "support/door_fixture.h"

#include "display/machine.h"
#include "door/error_trap.h"
#include "door/key_intake.h"
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "platform/console_device.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sysop_console.h"
#include "platform/video_memory.h"
#include "platform/wait.h"

#include <cstdlib>
#include <filesystem>

namespace testsupport {

DoorFixture::DoorFixture(platform::LocalDateTime start) : clock(start) {
  ResetDoor();
  // A test run from a terminal keeps it: the fixture's keyboard and screen are the console.
  platform::SetSysopConsoleAllowed(false);
  platform::SetClock(&clock);
  platform::SetKeyboard(&keys);
  SerialUseMemoryLine(&line);
  beepsAtStart_ = platform::LocalBeepCount();
}

DoorFixture::~DoorFixture() {
  ResetDoor();
  SerialUseMemoryLine(nullptr);
  platform::SetKeyboard(nullptr);
  platform::SetClock(nullptr);
  for (const auto &[name, value] : savedEnv_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
}

// Everything a door run leaves behind, back to program start.
void DoorFixture::ResetDoor() {
  platform::CloseAllFiles();
  SerialReset();
  ResetKeyIntake();
  ResetAllState();
  platform::Video().Reset();
  platform::Console().Reset();
  platform::ResetProcessState();
  platform::ClearTerminationSignal();
  platform::SetCommandTail("");
  SetReportedDosVersion(6, 22);
  keys.Flush();
}

std::optional<int> DoorFixture::Run(const std::function<void()> &routine) {
  try {
    RunInsideErrorTrap(routine);
  } catch (const platform::ProcessEnd &end) {
    return end.code;
  }
  return std::nullopt;
}

void DoorFixture::SetCommandTail(const std::string &tail) { platform::SetCommandTail(tail); }

void DoorFixture::RememberEnv(const std::string &name) {
  if (savedEnv_.count(name))
    return;
  const char *value = std::getenv(name.c_str());
  savedEnv_[name] = value ? std::optional<std::string>(value) : std::nullopt;
}

void DoorFixture::SetEnv(const std::string &name, const std::string &value) {
  RememberEnv(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void DoorFixture::Write(const std::string &name, const std::string &bytes) const {
  std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
  WriteFileBytes(PathOf(name), bytes);
}

std::string DoorFixture::Read(const std::string &name) const { return ReadFileBytes(PathOf(name)); }

bool DoorFixture::Exists(const std::string &name) const {
  return std::filesystem::exists(PathOf(name));
}

std::string DoorFixture::ScreenRow(int row) const {
  std::string text = platform::Video().RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

uint64_t DoorFixture::Beeps() const { return platform::LocalBeepCount() - beepsAtStart_; }

} // namespace testsupport
