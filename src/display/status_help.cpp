// The key-help layout of the status line, switched with the normal one by the HOME key.
#include "display/status_cells.h"
#include "display/status_line.h"
#include "dropfile/drop_info.h"
#include "platform/video_memory.h"
#include "state/state.h"

#include <string>

namespace {

// Characters 24 to 27 show as the four arrows on the local screen.
const std::string kPcboardKeys = "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   "
                                 "\x1a = Level+   \x1b = Level-";
const std::string kOtherKeys = " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     "
                               "\x1b = Subtract Level ";
const std::string kFunctionKeys =
    "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat";

void PutToggle(int column, int16_t flag) {
  PutStatusText(kStatusBottom, column, flag == -1 ? "Y" : "N", StatusAttribute());
}

void DrawKeyHelp() {
  BeginStatusRows();
  platform::Video().SetCursor(kStatusTop, 1);
  const int column = PutNodeField();
  PutStatusText(kStatusTop, column, PcboardCall() ? kPcboardKeys : kOtherKeys, StatusAttribute());
  PutStatusText(kStatusBottom, 1, kFunctionKeys, StatusAttribute());
  PutToggle(12, DropInfo.printerOn);
  PutToggle(24, DropInfo.pageBell);
  PutToggle(47, DropInfo.callerAlarm);
  EndStatusRows();
}

} // namespace

void ToggleStatusHelp() {
  if (statusHelpShown == 0) {
    statusHelpShown = 1; // 1: also when nothing is drawn
    if (DropInfo.localDisplay == -1)
      DrawKeyHelp();
    return;
  }
  statusHelpShown = 0;
  if (DropInfo.localDisplay == -1)
    DrawStatusLine();
}
