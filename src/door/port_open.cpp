#include "door/port_open.h"

#include "display/display.h"
#include "display/serial.h"
#include "door/command_tail.h"
#include "door/hatchway.h"
#include "dropfile/getsys.h"
#include "platform/handed_descriptor.h"
#include "platform/process.h"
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

constexpr int16_t kDeviceUnavailable = 68;
constexpr int16_t kDoor32Location = 32;

// Line 2 as a descriptor number: digits only, so that a word or a sign never reads as 0.
int HandleOf(const std::string &text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stoi(text);
}

std::string Door32Cause(const std::string &what) {
  return "DOOR32.SYS comm type " + std::to_string(DropInfo.commType) + " with handle \"" +
         DropInfo.commHandleText + "\": " + what;
}

// What DOOR32.SYS lines 1 and 2 name, when it is a line the door can take: the socket of a
// telnet call, the terminal of a serial one.
LineChoice NamedByDoor32(std::string &why) {
  const int fd = HandleOf(DropInfo.commHandleText);
  if (DropInfo.commType != 1 && DropInfo.commType != 2) {
    why = "DOOR32.SYS line 1 is no comm type (0 local, 1 serial, 2 telnet)";
    return {};
  }
  if (fd < 0) {
    why = Door32Cause("names no descriptor");
    return {};
  }
  const platform::HandedDescriptor handed = platform::InspectHanded(fd);
  // The check runs from the sysop's shell, where the BBS's descriptors are not open.
  if (startupLookOnly == 1 && handed.kind == platform::HandedKind::NotOpen)
    return {DropInfo.commType == 2 ? LineKind::Telnet : LineKind::NamedDevice, fd, {}, {}, true};
  if (DropInfo.commType == 2 && handed.kind == platform::HandedKind::StreamSocket)
    return {LineKind::Telnet, fd, {}, {}};
  if (DropInfo.commType == 1 && handed.kind == platform::HandedKind::Terminal)
    return {LineKind::NamedDevice, fd, platform::TerminalPath(fd), {}};
  why = Door32Cause("descriptor " + std::to_string(fd) + " is " + handed.what +
                    (DropInfo.commType == 2 ? ", not a connected telnet socket"
                                            : ", not a terminal"));
  return {};
}

LineChoice ChooseDoor32Line(const CommandTailItems &tail) {
  std::string why;
  LineChoice named = NamedByDoor32(why);
  if (named.kind != LineKind::Local)
    return named;
  if (tail.fossil == 1)
    return {LineKind::StandardIo, -1, {}, {}};
  if (DropInfo.commType == 0)
    return {};
  return {LineKind::Local, -1, {}, why};
}

} // namespace

LineChoice ChooseLine(const CommandTailItems &tail) {
  if (DropFileKind == kDropDoor32)
    return ChooseDoor32Line(tail);
  if (DropInfo.baudRate == "LOCAL")
    return {};
  if (tail.fossil == 1)
    return {LineKind::StandardIo, -1, {}, {}};
  return {LineKind::Direct, -1, {}, {}};
}

void UseLineChoice(const LineChoice &choice) {
  if (!choice.cause.empty())
    ThrowDoorError(kDeviceUnavailable, kDoor32Location, choice.cause);
  if (choice.kind == LineKind::Local && DropFileKind == kDropDoor32) {
    DropInfo.baudRate = "LOCAL";
    DropInfo.lockedRate = "LOCAL";
  }
  // On a line the drop file names, a caller's "*" is a character like any other.
  if (choice.kind == LineKind::Telnet || choice.kind == LineKind::NamedDevice)
    fossilMode = 0;
  SerialUseTelnetSocket(choice.kind == LineKind::Telnet ? choice.fd : -1);
  SerialUseDevicePath(choice.kind == LineKind::NamedDevice ? choice.device : std::string());
}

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
