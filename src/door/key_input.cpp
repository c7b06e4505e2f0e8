#include "door/hatchway.h"
#include "door/key_intake.h"
#include "door/key_sequence.h"

#include "display/display.h"
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/wait.h"
#include "state/state.h"

void KeyCode(std::string &key) {
  std::string padded = key + std::string(2, '\0');
  auto low = static_cast<uint8_t>(padded[0]);
  auto high = static_cast<uint8_t>(padded[1]);
  lastKeyCode = static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
}

namespace {

// The pending sequence's pause bound is a deadline of every wait; with nothing pending it
// wakes nobody.
class KeyIntake final : public platform::WaitSource {
public:
  KeySequence sequence;
  int64_t NextDeadline() override { return sequence.Deadline(); }
  void Watch() {
    if (!watched_)
      platform::AddWaitSource(this);
    watched_ = true;
  }

private:
  bool watched_ = false;
};

KeyIntake &Intake() {
  static KeyIntake intake;
  return intake;
}

struct CursorScan {
  char final;
  uint8_t scan;
};
constexpr CursorScan kCursorScans[] = {{'A', 0x48}, {'B', 0x50}, {'C', 0x4D}, {'D', 0x4B}};

// A cursor key's sequence, in arrow-key mode, is the local cursor key; every other is no key.
std::string SequenceKey(char cursor) {
  if (arrowKeyMode != 1)
    return {};
  for (const CursorScan &c : kCursorScans)
    if (c.final == cursor)
      return std::string{'\0', static_cast<char>(c.scan)};
  return {};
}

// The received byte through the sequence unit: the key string of this pass. `waiting` says,
// while a sequence is pending, whether a byte had come before this read: a pending sequence
// whose pause has passed is given up only when none had (the door may have been busy, and a
// byte that has come was not late), and a NUL read then is a NUL the caller sent, which ends
// the sequence, not the "nothing" of an empty line.
std::string TakeByte(RemoteKey &remote, uint8_t byte, bool waiting) {
  KeyIntake &intake = Intake();
  const int64_t now = platform::CurrentClock().MonotonicMicros();
  if (!waiting)
    intake.sequence.Expire(now);
  if (byte == 0 && !waiting)
    return std::string(1, '\0');
  const SequenceStep step = intake.sequence.Feed(byte, now);
  if (intake.sequence.Pending())
    intake.Watch();
  switch (step.kind) {
  case SequenceStep::Kind::Byte:
    return std::string(1, static_cast<char>(step.byte));
  case SequenceStep::Kind::Sequence:
    remote.sequence = true;
    return SequenceKey(step.cursor);
  case SequenceStep::Kind::Held:
    break;
  }
  return {};
}

} // namespace

void ResetKeyIntake() { Intake().sequence.Reset(); }

void ResumeKeySequence(const std::string &begun) {
  KeyIntake &intake = Intake();
  intake.sequence.Reset();
  const int64_t now = platform::CurrentClock().MonotonicMicros();
  for (char c : begun)
    intake.sequence.Feed(static_cast<uint8_t>(c), now);
  if (intake.sequence.Pending())
    intake.Watch();
}

void RemoteIntakeStep(RemoteKey &remote) {
  if (DropInfo.localMode != 0)
    return;
  if (SerialCarrierLost() != 0)
    CarrierLost();
  remote.sequence = false;
  // Only a pending sequence needs to know whether the read below finds a byte.
  const bool waiting = Intake().sequence.Pending() && SerialCharWaiting() != 0;
  remote.key = TakeByte(remote, SerialReadChar(), waiting);
  if (fossilMode == 1 && remote.key == "*")
    remote.key.clear();
  if (remote.key.empty()) {
    // A dropped asterisk or a sequence's byte is no key at all: leaving the previous key's code
    // in place would let it act a second time as a cursor key.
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
  if (mode != 2 && DropInfo.localMode == 0) {
    SerialPurgeInput();
    ResetKeyIntake();
  }
  if (mode != 1)
    FlushDosKeyboard();
}
