/*
 * Tells the sysop on the local screen why start-up cannot go on, then ends the process. The
 * configuration and drop-file screens first pass their text to ThrowWhenOnlyLooked, so a look-only
 * run leaves by exception before anything is drawn or the process ends. The DOS-version screen
 * leaves through DoorExit instead of EndProcess.
 */
#include "door/startup_screens.h"

#include "display/error_handler.h"
#include "display/display.h"
#include "door/hatchway.h"
#include "door/local_screen.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "state/state.h"

namespace {

void ThrowWhenOnlyLooked(std::vector<std::string> screen) {
  if (startupLookOnly == 1)
    throw StartupRefusal{std::move(screen)};
}

constexpr const char *kNoConfigMessage = "No Configuration file has been specified!";
// Feeds both the thrown refusal and the drawn screen, so the two cannot drift apart.
constexpr const char *kKindListLines[] = {
    "Configuration error!  You must specify the path to one of the following:",
    "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
    "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS",
};

} // namespace

void ShowDosVersionFailure() {
  platform::LocalBeep();
  LocalClearScreen();
  LocalLine("");
  LocalLine("This program requires the use of DOS 3.x and above!!");
  platform::LocalBeep();
  DelaySeconds(3);
  DoorExit("N");
}

void ShowMissingConfigPath() {
  // Must stay ahead of the clear and the beep, which a look-only run must not cause.
  ThrowWhenOnlyLooked({kNoConfigMessage});
  LocalClearScreen();
  platform::LocalBeep();
  ShowBigErrorMessage(kNoConfigMessage);
  DelaySeconds(3);
  platform::EndProcess(0);
}

void ShowConfigurationError() {
  ThrowWhenOnlyLooked({std::begin(kKindListLines), std::end(kKindListLines)});
  platform::LocalBeep();
  LocalLine("");
  for (const char *line : kKindListLines)
    LocalLine(line);
  DelaySeconds(3);
  platform::EndProcess(0);
}

void ShowDropFileStop(const std::string &message) {
  ThrowWhenOnlyLooked({message});
  ShowStopMessage(message);
  platform::EndProcess(0);
}
