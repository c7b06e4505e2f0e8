// The connection a BBS hands a door on standard input and output: a pty, a pipe pair or a socket.
#pragma once
#include "platform/line_descriptor.h"

namespace platform {

// The status word of an open that found a driver: here, both descriptors usable.
constexpr int32_t kDriverAnswered = 0x1954;

class StandardIoLine final : public DescriptorLine {
public:
  // kDriverAnswered (and open) when the input can be read and the output written, else 0. A
  // terminal on the input is put in raw mode; both descriptors become non-blocking. A connection
  // still held from the last close is taken up again as it is.
  int32_t Open();
  // Keeps the connection as the door set it: between a close and the next open (the port reset)
  // the caller's bytes must not be echoed, held for a line or turned into signals by a cooked
  // terminal. Never closes the descriptors.
  void Close() override;
  // Puts back the termios and file-status flags found.
  void Release() override;
  // Off: a socket is shut down, a pipe or pty is taken as lost; the connection stays ended for
  // every later open. On: nothing to raise.
  void SetDtr(bool on) override;
  // Which descriptors the connection is (0 and 1 unless tests say otherwise); only while closed.
  void SetDescriptors(int inFd, int outFd);
  // Whether fd is the same file as the connection's input or output (open or not).
  bool IsConnectionFd(int fd) const;

private:
  bool Hold(); // checks the descriptors and sets them up for the door; false when unusable

  int inFd_ = 0;
  int outFd_ = 1;
  bool held_ = false;   // raw and non-blocking as the door set it, until Release
  bool hungUp_ = false; // DTR was dropped: the BBS's caller is gone for good
};

StandardIoLine &StandardIo();

} // namespace platform
