// The serial-port kit: the eight operations over the chosen backend, and the carrier-loss event.
#include "display/serial.h"

#include "platform/line_memory.h"
#include "platform/line_serial_device.h"
#include "platform/line_telnet.h"
#include "platform/line_stdio.h"
#include "platform/process.h"
#include "platform/wait.h"
#include "state/state.h"

#include <string>
#include <utility>

namespace {

platform::MemoryLine *memoryLine = nullptr; // installed by tests
platform::Line *line = nullptr;             // the open line, nullptr while closed
platform::Line *held = nullptr;             // the line last opened, until the process ends

// What the drop file named, when it named a line.
struct NamedLine {
  int telnetFd = -1;
  std::string devicePath;
};
NamedLine fromDropFile;

struct CarrierEvent {
  CarrierLossHandler handler = nullptr;
  bool enabled = false;
  bool pending = false;      // a loss recorded and not yet taken
  bool recordedOpen = false; // a loss was recorded since the port was last opened
};
CarrierEvent event;
platform::CallerCharset charset = platform::CallerCharset::Cp437;

struct Batch {
  int depth = 0;
  std::string bytes;
};
Batch batch;
constexpr size_t kBatchLimit = 64 * 1024;
void (*afterFirstSend)() = nullptr;

void RunAfterFirstSend() {
  if (auto then = std::exchange(afterFirstSend, nullptr))
    then();
}

// The kit only records; the framework runs the handler at its next event point.
void RecordCarrierLoss() {
  if (!event.enabled || event.recordedOpen)
    return;
  event.pending = true;
  event.recordedOpen = true;
}

// A send may wait for the caller's XON or for room no longer than the keyboard-inactivity
// limit; below 60 seconds that limit is 300.
int64_t StallLimitMicros() {
  const int64_t seconds = keyboardTimeout < 60 ? 300 : keyboardTimeout;
  return seconds * 1'000'000;
}

// One write to the open line: a loss it finds is recorded, and what waited for the first send
// runs.
void SendNow(const std::string &bytes) {
  if (line->Send(bytes, StallLimitMicros()) == platform::SendOutcome::CarrierLost)
    RecordCarrierLoss();
  RunAfterFirstSend();
}

platform::Line *OpenMemory(int32_t &word, int16_t fossil) {
  if (fossil == 1) {
    word = memoryLine->DriverAnswers() ? platform::kDriverAnswered : 0;
    if (word != platform::kDriverAnswered)
      return nullptr;
  }
  memoryLine->Open();
  return memoryLine;
}

platform::Line *OpenStandardIo(int32_t &word) {
  word = platform::StandardIo().Open();
  return platform::StandardIo().IsOpen() ? &platform::StandardIo() : nullptr;
}

platform::Line *OpenDevice(int16_t port, const platform::LineSettings &settings) {
  platform::SerialDeviceLine &device = platform::SerialDevice();
  const std::string &named = fromDropFile.devicePath;
  device.Open(named.empty() ? SerialDevicePath(port) : named, settings);
  return &device;
}

platform::Line *OpenTelnet() {
  platform::TelnetSocket().Open(fromDropFile.telnetFd);
  return &platform::TelnetSocket();
}

// A line stays held as the door set it between a close and the next open (a port reset must
// neither hang up nor hand the caller a cooked terminal); only the end of the process lets it go,
// with what the BBS had set.
void ReleaseHeldLine() {
  SerialClose();
  if (held)
    held->Release();
  held = nullptr;
}

} // namespace

// COM n: the device the sysop named in HATCHWAY_COM<n>, else the n-th UART's tty.
std::string SerialDevicePath(int16_t port) {
  if (port < 1)
    ThrowDoorError(68, 1, "no serial port " + std::to_string(port));
  const std::string named = platform::GetEnv("HATCHWAY_COM" + std::to_string(port));
  if (!named.empty())
    return named;
  return "/dev/ttyS" + std::to_string(port - 1);
}

SerialBatch::SerialBatch() { ++batch.depth; }

SerialBatch::~SerialBatch() {
  if (--batch.depth == 0)
    SerialFlushBatch();
}

SerialBatchPause::SerialBatchPause() : depth_(batch.depth) {
  SerialFlushBatch();
  batch.depth = 0;
}

SerialBatchPause::~SerialBatchPause() { batch.depth = depth_; }

void SerialFlushBatch() {
  if (batch.bytes.empty())
    return;
  std::string bytes;
  bytes.swap(batch.bytes);
  if (line)
    SendNow(bytes);
}

void SerialAfterFirstSend(void (*then)()) {
  afterFirstSend = then;
  if (!line)
    RunAfterFirstSend();
}

namespace {

// Before a wait: the gathered output goes out, and a loss that send found ends the wait at once.
bool FlushBatchBeforeWait() {
  SerialFlushBatch();
  RunAfterFirstSend();
  return event.pending;
}

} // namespace

void SerialOpen(int16_t port, int32_t &word, int16_t dataBits, int16_t parity, int32_t speed,
                int16_t flow, int16_t fossil) {
  SerialClose();
  const platform::LineSettings settings{speed, dataBits, parity, flow};
  platform::Line *opened = nullptr;
  if (memoryLine)
    opened = OpenMemory(word, fossil);
  else if (fromDropFile.telnetFd >= 0)
    opened = OpenTelnet();
  else if (fossil == 1 && fromDropFile.devicePath.empty())
    opened = OpenStandardIo(word);
  else
    opened = OpenDevice(port, settings);
  if (!opened)
    return;
  if (held && held != opened)
    held->Release();
  line = held = opened;
  line->UseCharset(charset);
  event.recordedOpen = false;
  platform::AddWaitSource(line);
  platform::SetOutputFlushHook(FlushBatchBeforeWait);
  // However the process ends, what opening changed goes back.
  platform::AddEndHook(ReleaseHeldLine);
}

void SerialClose() {
  SerialFlushBatch();
  if (!line)
    return;
  platform::RemoveWaitSource(line);
  line->Close();
  line = nullptr;
}

void SerialPurgeInput() {
  if (line)
    line->Purge();
}

int16_t SerialCharWaiting() {
  if (!line)
    return 0;
  const bool waiting = line->HasInput();
  if (!line->CarrierPresent())
    RecordCarrierLoss();
  return waiting ? 1 : 0;
}

uint8_t SerialReadChar() {
  if (!line)
    return 0;
  const int byte = line->ReadByte();
  return byte < 0 ? 0 : static_cast<uint8_t>(byte);
}

void SerialSend(const std::string &bytes) {
  if (!line)
    return;
  if (batch.depth > 0) {
    batch.bytes += bytes;
    if (batch.bytes.size() >= kBatchLimit)
      SerialFlushBatch();
    return;
  }
  SendNow(bytes);
}

int16_t SerialCarrierLost() {
  if (!line)
    return 0;
  return line->CarrierPresent() ? 0 : 1;
}

void SerialSetDtr(int16_t on) {
  SerialFlushBatch();
  if (line)
    line->SetDtr(on != 0);
}

bool SerialIsOpen() { return line != nullptr; }

void SerialUseCharset(platform::CallerCharset chosen) {
  charset = chosen;
  if (line)
    line->UseCharset(charset);
}

platform::CallerCharset SerialCharset() { return charset; }

void SerialBindCarrierLoss(CarrierLossHandler handler) { event.handler = handler; }

void SerialEnableCarrierEvent(bool enabled) {
  event.enabled = enabled;
  if (!enabled)
    event.pending = false;
}

bool SerialCarrierEventEnabled() { return event.enabled; }
bool SerialCarrierEventPending() { return event.pending; }

void TakeLineEvents() {
  if (!event.enabled || !event.handler)
    return;
  const bool signalled = platform::PendingTerminationSignal() != 0;
  if (!event.pending && !signalled)
    return;
  // Disabled first: the handler runs once, and what it sends on a dead line records nothing.
  event.enabled = false;
  event.pending = false;
  if (signalled)
    platform::ClearTerminationSignal();
  event.handler();
}

void SerialUseTelnetSocket(int fd) { fromDropFile.telnetFd = fd; }
void SerialUseDevicePath(const std::string &path) { fromDropFile.devicePath = path; }

void SerialUseMemoryLine(platform::MemoryLine *memory) {
  if (held && held == memoryLine)
    ReleaseHeldLine();
  memoryLine = memory;
}

void SerialReset() {
  batch.bytes.clear();
  afterFirstSend = nullptr;
  ReleaseHeldLine();
  event = CarrierEvent{};
  fromDropFile = NamedLine{};
  charset = platform::CallerCharset::Cp437;
}
