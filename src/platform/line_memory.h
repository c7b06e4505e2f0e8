// A caller's line in memory, for tests: bytes fed in (each at a moment of the monotonic clock), a
// record of what was sent and of what was done to the line, a switch for the carrier.
#pragma once
#include "platform/line.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform {

// One thing done to the line, with how many bytes the line had sent before it (all of them, taken
// or not).
struct MemoryLineEvent {
  std::string what; // "open", "close", "dtr 0", "dtr 1", "purge"
  size_t sentBefore;
  bool operator==(const MemoryLineEvent &) const = default;
};

class MemoryLine final : public Line {
public:
  // The caller types: bytes arrive at `dueMicros` (0: at once), after those fed before them.
  void Feed(const std::string &bytes, int64_t dueMicros = 0);
  void SetCarrier(bool present) { carrier_ = present; }
  // The caller hangs up once the line has sent `total` bytes (counted from the first, taken or
  // not): a send that would go past it sends up to it, and the carrier is gone.
  void DropCarrierAfterSent(size_t total) { carrierDropsAt_ = total; }
  // A line whose output takes nothing (CTS low, the far end not reading).
  void SetOutputBlocked(bool blocked) { outputBlocked_ = blocked; }
  // Whether an open through the standard-I/O flag answers with the status 1954h.
  void SetDriverAnswers(bool answers) { driverAnswers_ = answers; }
  bool DriverAnswers() const { return driverAnswers_; }

  const std::string &Sent() const { return sent_; } // since the last TakeSent
  size_t Writes() const { return writes_; } // writes that moved bytes, from the first
  std::string TakeSent();
  const std::vector<MemoryLineEvent> &Events() const { return events_; }
  bool Dtr() const { return dtr_; }
  size_t Unread() const { return wire_.size(); } // fed bytes the kit has not taken yet

  void Open();
  void Close() override;
  void SetDtr(bool on) override;

  bool InputReady() override;
  int64_t NextDeadline() override;

protected:
  long ReadSome(uint8_t *into, size_t max) override;
  long WriteSome(const uint8_t *from, size_t length) override;
  bool ProbeCarrier() override { return carrier_; }
  void WaitForProgress(int64_t deadlineMicros, bool wantRoom) override;
  void OnPurge() override;

private:
  struct Fed {
    uint8_t byte;
    int64_t due;
  };
  bool FedDue() const;
  void Note(const char *what) { events_.push_back({what, sentTotal_}); }

  std::deque<Fed> wire_;
  std::string sent_;
  size_t sentTotal_ = 0;
  size_t writes_ = 0;
  std::vector<MemoryLineEvent> events_;
  bool carrier_ = true;
  size_t carrierDropsAt_ = SIZE_MAX;
  bool outputBlocked_ = false;
  bool driverAnswers_ = true;
  bool dtr_ = true;
};

} // namespace platform
