#include "exit_support.h"

#include "display/status_line.h"
#include "dropfile/drop_info.h"
#include "startup_support.h"
#include "state/state.h"

namespace doortest {

namespace {
const std::string kEsc = "\x1b";
std::string Colour(const char *sequence) { return kEsc + "[" + sequence + "m"; }
const std::string kReset = kEsc + "[0m";
} // namespace

std::string GoodbyeAnsi(const std::string &bbs) {
  // "Thank you for using Askwell" is 27 long: column 26. "Please wait while ... reloads." is
  // 27 plus the BBS name: column (80 - length) / 2.
  const std::string wait = "Please wait while " + bbs + " reloads.";
  const size_t waitColumn = (80 - wait.size()) / 2;
  const size_t blankColumn = waitColumn + wait.size();
  return "\r\n" + kEsc + "[2;26f" + Colour("1;33;40") + "Thank you for using " + kReset +
         Colour("1;31;40") + "Askwell" + kReset + Colour("1;33;40") + kReset + "\r\n" + "\r\n" +
         kEsc + "[4;" + std::to_string(waitColumn) + "f" + Colour("1;36;40") +
         "Please wait while " + kReset + Colour("1;35;40") + bbs + kReset + Colour("1;36;40") +
         " reloads." + kReset + kEsc + "[4;" + std::to_string(blankColumn) + "f" +
         Colour("1;37;40") + " " + kReset + "\r\n";
}

std::string LogOffAnsi(const std::string &firstName) {
  return "\r\n" + kEsc + "[2;1f" + Colour("1;36;40") + "Minutes Used: 12" + kReset + "\r\n" +
         "\r\n" + kEsc + "[4;1f" + Colour("1;32;40") + "Thanks for calling, " + firstName + "!" +
         kReset + "\r\n" + "ATH1\r\n";
}

void StartTenMinuteCall(testsupport::DoorFixture &door, const std::string &dropName,
                        const std::string &dropBytes) {
  StartCall(door, dropName, dropBytes);
  door.TakeSent();
  door.clock.AdvanceSeconds(600);
  DrawStatusLine();
  DropInfo.minutesUsed = 12;
  DropInfo.ansiTerminal = -1;
  DropInfo.graphicsMode = -1;
  cursorRow = 1;
  cursorColumn = 1;
}

} // namespace doortest
