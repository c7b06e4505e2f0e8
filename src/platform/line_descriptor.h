// A line over file descriptors (the standard-I/O connection, a serial device): non-blocking
// reads and writes, hang-up detection by poll(), and sends that sleep in poll() for room or XON.
#pragma once
#include "platform/line.h"

#include <termios.h>

namespace platform {

class DescriptorLine : public Line {
public:
  int WaitFd() const override;
  short WaitEvents() const override;
  void OnPolled(short revents) override;
  // Its descriptors are closed only when the line is released, out of the wait.
  bool KeepsItsDescriptor() const override { return true; }

protected:
  // waitSeesHangUp: a hang-up of the output shows on the input too (one file, or one socket), so
  // a wait's poll of the input is a carrier test of the whole line.
  void SetDescriptorsInUse(int inFd, int outFd, bool outIsSocket, bool waitSeesHangUp);
  int InFd() const { return in_; }
  int OutFd() const { return out_; }

  long ReadSome(uint8_t *into, size_t max) override;
  long WriteSome(const uint8_t *from, size_t length) override;
  // Present until the line hangs up: poll() reports no hang-up or error on either descriptor.
  bool ProbeCarrier() override;
  void WaitForProgress(int64_t deadlineMicros, bool wantRoom) override;
  // One file or one socket: its poll reports input and hang-ups of both directions, and a write
  // to it fails once it is gone.
  bool IoSeesHangUp() const override { return waitSeesHangUp_; }
  bool WritesFailOnHangUp() const override { return waitSeesHangUp_ && !outIsSocket_; }

private:
  void NoteProgressPoll(short revents, bool inputWatched);
  int in_ = -1;
  int out_ = -1;
  bool outIsSocket_ = false;
  bool waitSeesHangUp_ = false;
};

// What a failed read or write means: nothing possible now (0) or the line is gone (-1); a
// count of 0 or more is given back as it is.
long NothingOrGone(long n);

// Raw mode: no echo, no canonical mode, no CR/NL translation either way, no signal characters,
// reads of what has arrived. Character size and parity are left to the caller.
void MakeRawInputOutput(termios &t);

} // namespace platform
