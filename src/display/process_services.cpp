// What the program asks of the system about itself: the DOS version it reports, the keys typed
// ahead dropped, and the exit code it leaves.
#include "display/dos_version.h"

#include "platform/keyboard.h"
#include "platform/process.h"

namespace {

int16_t reportedMajor = 5;
int16_t reportedMinor = 0;

} // namespace

void FlushDosKeyboard() { platform::Keyboard().Flush(); }

void GetDosVersion(int16_t &major, int16_t &minor) {
  major = reportedMajor;
  minor = reportedMinor;
  if (major == 0) {
    major = 1;
    minor = 0;
  }
}

void SetReportedDosVersion(int16_t major, int16_t minor) {
  reportedMajor = major;
  reportedMinor = minor;
}

void SetExitCode(int16_t code) { platform::SetStoredExitCode(code & 0xFF); }
