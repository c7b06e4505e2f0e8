#include "display/display.h"
#include "display/serial.h"
#include "door/exit_steps.h"
#include "dropfile/drop_info.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>

namespace {

constexpr int16_t kYellow = 14, kLightCyan = 11, kBrightWhite = 15, kLightGreen = 10;

// An ANSI caller is centred by DoorPrint itself; any other gets leading blanks.
void SayCentred(const std::string &text, size_t plainLength, int16_t colour, int16_t newLine) {
  if (DropInfo.ansiTerminal == -1)
    DoorPrint(text, colour, 0, 0, 0, 0, 0, newLine, 1, 0, 1);
  else
    DoorPrint(CentringBlanks(plainLength) + text, colour, 0, 0, 0, 0, 0, newLine, 0, 0, 1);
}

// Drops DTR long enough for the modem to hang up, then tells it to stay off-hook, so that no
// new caller reaches the node before the BBS has taken over again.
void HangUp() {
  SerialEnableCarrierEvent(false);
  DelaySeconds(2);
  SerialSetDtr(0);
  DelaySeconds(2);
  SerialSetDtr(1);
  DelaySeconds(2);
  SerialSend("ATH1\r\n");
  DelaySeconds(2);
}

} // namespace

std::string CentringBlanks(size_t plainLength) {
  int free = 80 - static_cast<int>(std::min<size_t>(plainLength, 78));
  // Half of the free columns, a half going to the even neighbour.
  int blanks = free / 2;
  if (free % 2 == 1 && blanks % 2 == 1)
    ++blanks;
  return std::string(static_cast<size_t>(blanks), ' ');
}

void SayGoodbye() {
  std::string bbs = StripBlanks(bbsName);
  DoorNewLine(1);
  SayCentred("Thank you for using ^" + doorName + "^", ("Thank YOU FOR USING " + doorName).size(),
             kYellow, 1);
  DoorNewLine(1);
  SayCentred("Please wait while |" + bbs + "| reloads.",
             ("PLEASE WAIT WHILE " + bbs + " RELOADS.").size(), kLightCyan, 0);
  DoorPrint(" ", kBrightWhite, 0, 0, 0, 0, 0, 1, 0, 0, 0);
}

void SayLogOffAndHangUp() {
  DoorNewLine(1);
  DoorPrint("Minutes Used:" + SignedBlankNumber(DropInfo.minutesUsed), kLightCyan, 0, 0, 0, 0, 0,
            1, 0, 0, 0);
  DoorNewLine(1);
  DoorPrint("Thanks for calling, " + DropInfo.firstName + "!", kLightGreen, 0, 0, 0, 0, 0, 1, 0,
            0, 0);
  if (DropInfo.localMode == 0)
    HangUp();
}
