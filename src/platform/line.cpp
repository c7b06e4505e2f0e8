#include "platform/line.h"

#include "platform/clock.h"

#include <algorithm>

namespace platform {

bool ReceiveBuffer::Push(uint8_t byte) {
  if (count_ == kCapacity)
    return false;
  bytes_[(head_ + count_) % kCapacity] = byte;
  ++count_;
  return true;
}

int ReceiveBuffer::Pop() {
  if (count_ == 0)
    return -1;
  uint8_t byte = bytes_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return byte;
}

// An open starts the caller's flow control afresh, as the kit's initialisation did: an XOFF
// from an earlier connection must not hold every send of this one until it stalls out.
void Line::MarkOpened() {
  open_ = true;
  lost_ = false;
  lossTested_ = false;
  paused_ = false;
  readsToSpare_ = 0;
  carrierTestsToSpare_ = 0;
}

bool Line::CarrierPresent() {
  if (!open_)
    return true;
  if (carrierTestsToSpare_ > 0) {
    --carrierTestsToSpare_;
    lossTested_ = lost_;
    return !lost_;
  }
  if (!lost_ && !ProbeCarrier())
    lost_ = true;
  lossTested_ = lost_;
  return !lost_;
}

bool Line::HasInput() {
  if (rx_.Empty())
    Pump(false);
  return !rx_.Empty();
}

int Line::ReadByte() {
  if (!open_)
    return -1;
  if (rx_.Empty())
    Pump(false);
  int byte = rx_.Pop();
  UpdateHoldBack();
  return byte;
}

void Line::Purge() {
  if (!open_)
    return;
  OnPurge();
  // What has arrived by now goes too, even since the last probe; the XON/XOFF among it count.
  readsToSpare_ = 0;
  for (int round = 0; round < 16 && !lost_; ++round) {
    rx_.Clear();
    Pump(false);
    if (rx_.Empty())
      break;
  }
  rx_.Clear();
  UpdateHoldBack();
}

// The wait saw the descriptor ready: whatever an earlier probe found is out of date.
void Line::OnReadable(short /*revents*/) {
  readsToSpare_ = 0;
  Pump(false);
}

void Line::Pump(bool lookingForXon) {
  if (!open_ || lost_)
    return;
  // A byte that arrives after the probe is not lost: it is still waiting at the next read, and
  // wakes the next wait at once.
  if (readsToSpare_ > 0) {
    --readsToSpare_;
    return;
  }
  uint8_t chunk[512];
  bool drained = false; // a read came back short: nothing more was waiting
  // Bounded, so that a caller who floods the line cannot keep the door here.
  for (int round = 0; round < 8; ++round) {
    size_t want = std::min(sizeof chunk, rx_.Room());
    if (want == 0 && lookingForXon && paused_)
      want = sizeof chunk;
    if (want == 0)
      break;
    long n = ReadSome(chunk, want);
    if (n < 0)
      lost_ = true;
    drained = n >= 0 && static_cast<size_t>(n) < want;
    if (n > 0)
      Take(chunk, static_cast<size_t>(n));
    if (n <= 0 || drained)
      break;
  }
  if (drained && IoSeesHangUp())
    NoteNothingWaiting();
  UpdateHoldBack();
}

void Line::UseCharset(CallerCharset charset) {
  encoder_.Use(charset);
  decoder_.Use(charset);
}

void Line::Take(const uint8_t *bytes, size_t count) {
  const bool flow = TakesFlowBytes();
  const int64_t now = Charset() == CallerCharset::Cp437 ? 0 : NowMicros();
  for (size_t i = 0; i < count; ++i) {
    const int decoded = decoder_.Decode(bytes[i], now);
    if (decoded < 0)
      continue;
    const auto byte = static_cast<uint8_t>(decoded);
    if (flow && byte == kXoff)
      paused_ = true;
    else if (flow && byte == kXon)
      paused_ = false;
    else
      rx_.Push(byte);
  }
}

// A send cut short stops between characters, so that what follows is not shown as junk.
bool Line::AtCharacterStart(const std::string &sent, size_t at) const {
  return Charset() == CallerCharset::Cp437 || (static_cast<uint8_t>(sent[at]) & 0xC0) != 0x80;
}

void Line::UpdateHoldBack() {
  if (!open_)
    return;
  if (!holding_ && rx_.Size() >= ReceiveBuffer::kHoldMark) {
    holding_ = true;
    HoldBack(true);
  } else if (holding_ && rx_.Size() <= ReceiveBuffer::kReleaseMark) {
    holding_ = false;
    HoldBack(false);
  }
}

SendOutcome Line::Send(const std::string &text, int64_t stallLimitMicros) {
  if (!open_)
    return SendOutcome::Sent;
  // CP437 goes out as it is; only another character set needs a copy.
  std::string encoded;
  if (Charset() != CallerCharset::Cp437)
    encoder_.Encode(text, encoded);
  const std::string &bytes = Charset() == CallerCharset::Cp437 ? text : encoded;
  const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
  size_t done = 0;
  int64_t lastProgress = NowMicros();
  while (done < bytes.size()) {
    if (!CarrierPresent())
      return SendOutcome::CarrierLost;
    Pump(true);
    if (lost_)
      return SendOutcome::CarrierLost;
    if (!paused_) {
      long n = WriteSome(data + done, bytes.size() - done);
      if (n < 0) {
        lost_ = true;
        return SendOutcome::CarrierLost;
      }
      if (n > 0) {
        done += static_cast<size_t>(n);
        lastProgress = NowMicros();
        if (WritesFailOnHangUp())
          NoteCarrierSeen(); // the next write finds a hang-up as the probe would
        continue;
      }
    }
    if (PendingTerminationSignal() != 0 && AtCharacterStart(bytes, done))
      return SendOutcome::Interrupted;
    // A caller who pressed Ctrl-S and walked away ends like one who dropped.
    const int64_t deadline = lastProgress + stallLimitMicros;
    if (NowMicros() >= deadline) {
      lost_ = true;
      return SendOutcome::CarrierLost;
    }
    WaitForProgress(deadline, !paused_);
  }
  if (IoSeesHangUp())
    NoteCarrierSeen();
  return SendOutcome::Sent;
}

} // namespace platform
