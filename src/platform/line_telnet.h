// The caller's telnet connection, handed over by the BBS as an open socket (DOOR32.SYS comm
// type 2). The descriptor stays the BBS's: its file-status flags and socket options are never
// changed, and only a log-off's hang-up ends the connection.
#pragma once
#include "platform/line_descriptor.h"
#include "platform/telnet_filter.h"

namespace platform {

class TelnetSocketLine final : public DescriptorLine {
public:
  // Takes up the socket fd, close-on-exec so that no program the door runs holds it. The same
  // socket again (the port reset) keeps its telnet state.
  void Open(int fd);
  void Close() override;   // the connection stays as it is
  void Release() override; // the socket is the BBS's: forgotten, never closed here
  // Off: the socket is shut down, the caller gets its end of file, nothing more is sent.
  void SetDtr(bool on) override;

protected:
  long ReadSome(uint8_t *into, size_t max) override;
  long WriteSome(const uint8_t *from, size_t length) override;

private:
  // Sends what is owed before any data: the second IAC of a 255 cut in two by a short send,
  // then the answers to the client. 1 all sent, 0 some still owed, -1 the line is gone.
  int SendOwed();
  long SendNow(const uint8_t *bytes, size_t length);

  int fd_ = -1;
  TelnetFilter filter_;
  bool secondIacOwed_ = false; // the first IAC of the 255 at the front of the send went out
  bool hungUp_ = false;
};

TelnetSocketLine &TelnetSocket();

} // namespace platform
