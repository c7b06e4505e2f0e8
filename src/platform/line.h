// The caller's line as the serial-port kit drives it: bytes in, bytes out, a carrier and DTR.
// Three backends share this: a serial device, the BBS's standard input/output, and a memory line
// for tests. The shared part here keeps the receive buffer, the caller's XON/XOFF and the rule that
// no send waits forever.
#pragma once
#include "platform/line_charset.h"
#include "platform/wait.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Received bytes not yet read by the door. Bounded: past kHoldMark the caller is held back, and
// let go again once the door has read it down to kReleaseMark.
class ReceiveBuffer {
public:
  static constexpr size_t kCapacity = 4096;
  static constexpr size_t kHoldMark = 3072;
  static constexpr size_t kReleaseMark = 1024;

  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }
  size_t Room() const { return kCapacity - count_; }
  bool Push(uint8_t byte); // false when full: the byte is lost, as a UART overrun loses it
  int Pop();               // the oldest byte, -1 when empty
  void Clear() { head_ = count_ = 0; }

private:
  std::array<uint8_t, kCapacity> bytes_{};
  size_t head_ = 0;
  size_t count_ = 0;
};

enum class SendOutcome {
  Sent,        // every byte went out
  CarrierLost, // the line dropped, or stalled longer than the limit; the rest is not sent
  Interrupted, // SIGHUP or SIGTERM is waiting to be taken; the rest is not sent
};

constexpr uint8_t kXon = 17;
constexpr uint8_t kXoff = 19;

class Line : public WaitSource {
public:
  bool IsOpen() const { return open_; }
  // False once the line has dropped; a lost line stays lost until it is opened again.
  // A line that is not open has nothing to lose: true.
  bool CarrierPresent();
  bool HasInput();  // a received byte is waiting (reads what has arrived first)
  int ReadByte();   // the next received byte, -1 when none; never waits
  void Purge();     // discards what was received and not yet read
  // Sends in order, waiting for room and for the caller's XON, never longer than stallLimit
  // without progress (a stall that long counts as a lost carrier).
  SendOutcome Send(const std::string &bytes, int64_t stallLimitMicros);
  // The caller's character set from now on, both ways (CP437 passes every byte).
  void UseCharset(CallerCharset charset);
  CallerCharset Charset() const { return encoder_.Charset(); }
  virtual void SetDtr(bool on) = 0;
  virtual void Close() = 0; // a close that may be followed by an open (the port reset)
  // The final close, at the end of the process: everything opening changed goes back.
  virtual void Release() { Close(); }

  // A line found gone by a read (not by a carrier test) ends a wait once, so that the next
  // carrier test, not the next deadline, takes the loss.
  bool InputReady() override { return !rx_.Empty() || (open_ && lost_ && !lossTested_); }
  void OnReadable(short revents) override;

protected:
  // Backend primitives. ReadSome/WriteSome never block: > 0 bytes moved, 0 nothing possible
  // now, -1 the line is gone (end of file, hang-up, reset).
  virtual long ReadSome(uint8_t *into, size_t max) = 0;
  virtual long WriteSome(const uint8_t *from, size_t length) = 0;
  virtual bool ProbeCarrier() = 0;
  // Sleeps until input may have arrived, room may have appeared (wantRoom), or the deadline.
  virtual void WaitForProgress(int64_t deadlineMicros, bool wantRoom) = 0;
  // The buffer is filling (on) or has been read down (off): hold the caller back or let go.
  virtual void HoldBack(bool /*on*/) {}
  // Whether received XON/XOFF are flow control here (not when the device's driver takes them).
  virtual bool TakesFlowBytes() const { return true; }
  virtual void OnPurge() {}

  void MarkOpened();
  void MarkClosed() { open_ = false; }
  void MarkLost() { lost_ = true; }
  bool Lost() const { return lost_; }
  bool Paused() const { return paused_; }
  // A probe, or a read on a line whose waits see all input, found nothing more waiting: the reads
  // that would follow at once (the pass's intake, the XOFF check of the send after it) would find
  // nothing either, and are spared. A byte that comes meanwhile wakes the next wait at once.
  void NoteNothingWaiting() { readsToSpare_ = kSpared; }
  void NoteInputWaiting() { readsToSpare_ = 0; } // the next read takes what has come
  // A wait's poll, or a completed send on a line whose writes fail once it hangs up, found the line
  // up: the carrier tests that follow at once (the pass's own, the next send's) take its word.
  void NoteCarrierSeen() { carrierTestsToSpare_ = kSpared; }
  // A poll reported a hang-up or an error: the next carrier test probes, whatever came before.
  void NoteCarrierInDoubt() { carrierTestsToSpare_ = 0; }
  // Whether the waits on this line see every hang-up and all input, and its writes fail once it
  // is gone: then a short read and a completed send stand for a probe.
  virtual bool IoSeesHangUp() const { return false; }
  // Whether a write to this line fails at once when it has hung up (a terminal, not a socket,
  // which takes bytes after its peer has gone): then a write that went through stands for a probe.
  virtual bool WritesFailOnHangUp() const { return false; }
  size_t ReceiveRoom() const { return rx_.Room(); }
  // Reads what has arrived. During a paused send it reads even a full buffer, to find the XON.
  void Pump(bool lookingForXon);

private:
  void Take(const uint8_t *bytes, size_t count);
  void UpdateHoldBack();

  bool AtCharacterStart(const std::string &sent, size_t at) const;

  ReceiveBuffer rx_;
  CharsetEncoder encoder_; // out: CP437 to the caller's set, before the backend
  CharsetDecoder decoder_; // in: the caller's set to CP437, before XON/XOFF
  bool open_ = false;
  bool lost_ = false;
  bool lossTested_ = false; // a carrier test has reported the loss
  bool paused_ = false;  // the caller sent XOFF
  bool holding_ = false; // we are holding the caller back
  static constexpr int kSpared = 2;
  int readsToSpare_ = 0;        // pumps to skip after a probe or read found nothing more
  int carrierTestsToSpare_ = 0; // carrier tests a wait or a send has already answered
};

// The settings a direct open is given; 0 in speed, dataBits or parity keeps what the BBS set.
struct LineSettings {
  int32_t speed = 0;
  int16_t dataBits = 0;  // 5..8
  int16_t parity = 0;    // 'N', 'O' or 'E'
  int16_t flow = 3;      // bit 1: XON/XOFF, bit 2: RTS/CTS
};
constexpr int16_t kFlowXonXoff = 1;
constexpr int16_t kFlowRtsCts = 2;

// Whether `fd` is the same file (device and inode) as a descriptor of the caller's line that is
// open, or was open last; nothing before a line has been opened. Who writes elsewhere (the
// error reporter on stderr, the sysop console) must never write to the caller by mistake.
bool IsCallerLineFd(int fd);
// What the one look at a line's two descriptors found, for the backend that opens it.
struct CallerLineFiles {
  bool oneFile = false;     // both open, and the same file
  bool outIsSocket = false; // the output descriptor is a socket
};
// Called by the backends at open with the line's descriptors (none for the memory line).
CallerLineFiles RememberCallerLine(int inFd, int outFd);
// Counts the lines remembered: who compares a descriptor with the line need do it again only
// when this has moved.
uint64_t CallerLineGeneration();
// Whether two descriptors are the same file (device and inode); false when either is closed.
bool SameFile(int fdA, int fdB);

} // namespace platform
