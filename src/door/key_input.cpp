#include "door/hatchway.h"
#include "door/key_intake.h"

#include "display/machine.h"
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "platform/keyboard.h"
#include "platform/wait.h"
#include "state/state.h"

void KeyCode(std::string &key) {
  std::string padded = key + std::string(2, '\0');
  auto low = static_cast<uint8_t>(padded[0]);
  auto high = static_cast<uint8_t>(padded[1]);
  lastKeyCode = static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
}

void RemoteIntakeStep(RemoteKey &remote) {
  if (DropInfo.localMode != 0)
    return;
  if (SerialCarrierLost() != 0)
    CarrierLost();
  remote.key = std::string(1, static_cast<char>(SerialReadChar()));
  if (fossilMode == 1 && remote.key == "*")
    remote.key.clear();
  if (remote.key.empty()) {
    // A dropped asterisk is no key at all: leaving the previous key's code in place would let
    // it act a second time as a cursor key.
    remote.code = 0;
    return;
  }
  KeyCode(remote.key);
  remote.code = lastKeyCode;
}

void TakeInputEvents() {
  TakeLineEvents();
  if (platform::PendingTerminationSignal() == 0)
    return;
  platform::ClearTerminationSignal();
  CarrierLost();
}

bool InputGateClosed() { return doorStarted == 0 && callEnded == 1; }

bool NoKey(const std::string &key) { return key.empty() || key == std::string(1, '\0'); }

void DoorGetKey() {
  // Loops that poll for a key are waiting loops too: take a lost line or a signal here.
  TakeInputEvents();
  inputText.clear();
  RemoteKey remote;
  RemoteIntakeStep(remote);
  if (InputGateClosed())
    return;
  std::string key = NoKey(remote.key) ? std::string() : remote.key;
  if (DropInfo.localMode != 0)
    key = platform::Keyboard().ReadKey();
  inputText += key;
}

void DoorPurgeInput(int16_t &mode) {
  if (mode != 2 && DropInfo.localMode == 0)
    SerialPurgeInput();
  if (mode != 1)
    FlushDosKeyboard();
}
