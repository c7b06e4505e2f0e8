// The call as `--console` sees it: the control socket, listening from the first send to the
// caller on, and the status it answers with, read from the call's own fields when someone asks.
#include "display/serial.h"
#include "door/hatchway.h"
#include "door/sysop.h"
#include "dropfile/drop_info.h"
#include "platform/control_socket.h"
#include "platform/sysop_console.h"
#include "state/state.h"

#include <unistd.h>

namespace {

constexpr int32_t kSecondsPerDay = 86400;

platform::CallStatus CurrentCallStatus() {
  platform::CallStatus status;
  status.door = doorName;
  status.caller = DropInfo.userName;
  status.minutesLeft = DropInfo.timeLeft;
  status.minutesInDoor = DropInfo.minutesInDoor;
  // The inactivity clock is a time of day; a call idle across midnight still counts on.
  status.idleSeconds = ((SecondsOfDay() - lastKeyTime) % kSecondsPerDay + kSecondsPerDay) %
                       kSecondsPerDay;
  return status;
}

void SayNotSetUp(const std::string &why) {
  const std::string line = "sysop console socket not set up (" + why + "); the call goes on\n";
  [[maybe_unused]] ssize_t n = write(STDERR_FILENO, line.data(), line.size());
}

void ListenForConsoles() {
  std::string why;
  if (!platform::OpenControlSocket(DropInfo.nodeNumber, why))
    SayNotSetUp(why);
}

} // namespace

void OpenCallControl() {
  if (!platform::SysopConsolesAllowed())
    return;
  platform::SetCallStatusSource(CurrentCallStatus);
  std::string why;
  if (!platform::PrepareControlSocket(why)) {
    SayNotSetUp(why);
    return;
  }
  // Binding and naming the socket cost more than the rest of the start-up, and no console is
  // served before the door's first wait: the caller's first byte goes first.
  SerialAfterFirstSend(ListenForConsoles);
}
