#include "door/port_open.h"

#include "display/display.h"
#include "display/serial.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

namespace {

constexpr int16_t kFlowRtsCtsXonXoff = 3;

[[noreturn]] void FossilFailure() {
  DoorCls(0);
  DoorPrint("Fossil driver not initialized!", 12, 0, 1, 0, 10, 1, 1, 1, 0, 0);
  DelaySeconds(5);
  DoorExit("Y");
}

} // namespace

void OpenCallerPort() {
  if (fossilMode == 1) {
    fossilStatus = 0;
    SerialOpen(DropInfo.portNumber, fossilStatus, 0, 0, 0, kFlowRtsCtsXonXoff, 1);
    if (fossilStatus != kFossilSignature)
      FossilFailure();
    return;
  }
  int32_t irqLine = irqNumber;
  SerialOpen(DropInfo.portNumber, irqLine, 0, 0, 0, kFlowRtsCtsXonXoff, 0);
}
