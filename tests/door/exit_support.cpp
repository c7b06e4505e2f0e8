/*
 * Builds the exact bytes an ANSI caller should receive from the two farewells, and brings a call
 * into the state those bytes assume. The texts hold absolute cursor positions and a fixed count of
 * minutes used, so they match only a call that StartTenMinuteCall has prepared, or one in an equal
 * state. A change to the cursor or the minutes set there has to be made in the expected texts too.
 */
#include "exit_support.h"

#include "display/status_line.h"
#include "dropfile/drop_info.h"
#include "startup_support.h"
#include "state/state.h"
#include "support/ansi.h"

namespace doortest {

using testsupport::At;
using testsupport::kReset;
using testsupport::Sgr;

std::string GoodbyeAnsi(const std::string &bbs) {
  // "Thank you for using Askwell" is 27 long: column 26. "Please wait while ... reloads." is
  // 27 plus the BBS name: column (80 - length) / 2.
  const std::string wait = "Please wait while " + bbs + " reloads.";
  // For "Test BBS" the line is 35 characters, so it starts at 45 / 2 = 22, and the closing blank,
  // which is positioned separately, lands at 22 + 35 = 57.
  const int waitColumn = static_cast<int>(80 - wait.size()) / 2;
  const int blankColumn = waitColumn + static_cast<int>(wait.size());
  // The cursor starts on row 1, so the first line break leads to row 2 and the two after the first
  // text lead to row 4. These are the rows named in the positions.
  return "\r\n" + At(2, 26) + Sgr("1;33;40") + "Thank you for using " + kReset + Sgr("1;31;40") +
         "Askwell" + kReset + Sgr("1;33;40") + kReset + "\r\n" + "\r\n" + At(4, waitColumn) +
         Sgr("1;36;40") + "Please wait while " + kReset + Sgr("1;35;40") + bbs + kReset +
         Sgr("1;36;40") + " reloads." + kReset + At(4, blankColumn) + Sgr("1;37;40") + " " +
         kReset + "\r\n";
}

std::string LogOffAnsi(const std::string &firstName) {
  return "\r\n" + At(2, 1) + Sgr("1;36;40") + "Minutes Used: 12" + kReset + "\r\n" + "\r\n" +
         At(4, 1) + Sgr("1;32;40") + "Thanks for calling, " + firstName + "!" + kReset + "\r\n" +
         "ATH1\r\n";
}

void StartTenMinuteCall(testsupport::DoorFixture &door, const std::string &dropName,
                        const std::string &dropBytes) {
  StartCall(door, dropName, dropBytes);
  door.TakeSent();
  door.clock.AdvanceSeconds(600);
  DrawStatusLine();
  // These values are set after the start and the redraw, so whatever those steps left in them does
  // not matter.
  DropInfo.minutesUsed = 12;
  DropInfo.ansiTerminal = -1;
  DropInfo.graphicsMode = -1;
  cursorRow = 1;
  cursorColumn = 1;
}

} // namespace doortest
