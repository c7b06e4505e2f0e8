/*
 * Builds an in-process door out of global state: the constructor resets it and then installs the
 * fixture's own clock, keyboard and line, and the destructor resets it again and takes them out.
 * Since these are process-wide pointers to members, only one fixture can be in use at a time. A
 * routine that ends the process does so by throwing, which Run turns into an exit code.
 */
#include "support/display_fixture.h"

#include "display/dos_version.h"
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

DisplayFixture::DisplayFixture(platform::LocalDateTime start) : clock(start) {
  ResetDoor();
  // A test run from a terminal keeps it: the fixture's keyboard and screen are the console.
  platform::SetSysopConsoleAllowed(false);
  platform::SetClock(&clock);
  platform::SetKeyboard(&keys);
  SerialUseMemoryLine(&line);
  // The beep count is not put back by ResetDoor, so Beeps subtracts this starting value.
  beepsAtStart_ = platform::LocalBeepCount();
}

DisplayFixture::~DisplayFixture() {
  // Reset while the line and keyboard are still installed; the pointers to them are cleared next,
  // before the members are destroyed.
  ResetDoor();
  SerialUseMemoryLine(nullptr);
  platform::SetKeyboard(nullptr);
  platform::SetClock(nullptr);
  for (const auto &[name, value] : savedEnv_) {
    // An empty optional means the variable did not exist, which differs from one set to an empty
    // string.
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
}

// Everything a door run leaves behind, back to program start.
void DisplayFixture::ResetDoor() {
  platform::CloseAllFiles();
  SerialReset();
  ResetAllState();
  platform::Video().Reset();
  platform::Console().Reset();
  platform::ResetProcessState();
  platform::ClearTerminationSignal();
  platform::SetCommandTail("");
  SetReportedDosVersion(6, 22);
  keys.Flush();
}

std::optional<int> DisplayFixture::Run(const std::function<void()> &routine) {
  try {
    routine();
  } catch (const platform::ProcessEnd &end) {
    return end.code;
  }
  return std::nullopt;
}

void DisplayFixture::SetCommandTail(const std::string &tail) { platform::SetCommandTail(tail); }

void DisplayFixture::RememberEnv(const std::string &name) {
  // Only the first value found is kept; a second SetEnv of the same name would otherwise save the
  // test's own value as the original.
  if (savedEnv_.count(name))
    return;
  const char *value = std::getenv(name.c_str());
  savedEnv_[name] = value ? std::optional<std::string>(value) : std::nullopt;
}

void DisplayFixture::SetEnv(const std::string &name, const std::string &value) {
  RememberEnv(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void DisplayFixture::Write(const std::string &name, const std::string &bytes) const {
  // A name may contain directories: "SUB/A.TXT" makes SUB first.
  std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
  WriteFileBytes(PathOf(name), bytes);
}

std::string DisplayFixture::Read(const std::string &name) const { return ReadFileBytes(PathOf(name)); }

bool DisplayFixture::Exists(const std::string &name) const {
  return std::filesystem::exists(PathOf(name));
}

std::string DisplayFixture::ScreenRow(int row) const {
  std::string text = platform::Video().RowText(row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

uint64_t DisplayFixture::Beeps() const { return platform::LocalBeepCount() - beepsAtStart_; }

} // namespace testsupport
