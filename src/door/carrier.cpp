// CarrierLost: the caller's line is gone (or the BBS hung up or stopped the node).
#include "display/display.h"
#include "display/serial.h"
#include "door/exit_steps.h"
#include "door/hatchway.h"
#include "door/local_screen.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

void CarrierLost() {
  if (doorStarted == 0) {
    // With doorStarted cleared the application ends the call itself when it finds callEnded.
    callEnded = 1;
    DropInfo.localMode = 1;
    SerialClose();
    return;
  }
  StopLineEvents();
  if (DropInfo.localDisplay == -1) {
    DoorCls(0);
    LocalColour(12, 0);
    LocalCursorAt(10, 20);
    LocalWrite("Carrier lost ...");
    LocalColour(11, 0);
    LocalLine(" Loading " + bbsName);
  }
  DoorExit("N");
}
