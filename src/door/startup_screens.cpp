#include "door/startup_screens.h"

#include "display/error_handler.h"
#include "display/machine.h"
#include "door/hatchway.h"
#include "door/local_screen.h"
#include "platform/keyboard.h"
#include "platform/process.h"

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
  LocalClearScreen();
  platform::LocalBeep();
  ShowBigErrorMessage("No Configuration file has been specified!");
  DelaySeconds(3);
  platform::EndProcess(0);
}

void ShowConfigurationError() {
  platform::LocalBeep();
  LocalLine("");
  LocalLine("Configuration error!  You must specify the path to one of the following:");
  LocalLine("USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,");
  LocalLine("DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS");
  DelaySeconds(3);
  platform::EndProcess(0);
}

void ShowDropFileStop(const std::string &message) {
  ShowStopMessage(message);
  platform::EndProcess(0);
}
