// A caller on a real TCP connection on 127.0.0.1, handed to the door as a BBS that runs doors
// over a socket does: the BBS's end of the connection open in the door at a number DOOR32.SYS
// names, or on the door's standard input and output. The test keeps the BBS's end too, so that
// it sees what the door left of it.
#pragma once
#include "support/pty_caller.h"

namespace testsupport {

enum class HandOver {
  Descriptor, // the BBS's socket at kBbsFd; standard input and output are /dev/null
  StandardIo, // the BBS's socket on standard input and output
};

class TelnetCaller : public PtyCaller {
public:
  static constexpr int kBbsFd = 7;
  // The door's standard error goes to `stderrPath`.
  TelnetCaller(const CallerOptions &options, HandOver how, const std::string &stderrPath);
  ~TelnetCaller();

  int BbsSocket() const { return bbs_; }
  int BbsFlagsFound() const { return flagsFound_; }
  // Waits for the door to end (the BBS's end stays open, so the caller sees no end of file),
  // then takes what reached the caller; the exit code, or -1.
  int WaitForDoorEnd();

private:
  struct Started {
    int caller, bbs;
    pid_t pid;
  };
  TelnetCaller(Started started);
  static Started Start(const CallerOptions &options, HandOver how, const std::string &stderrPath);

  int bbs_ = -1;
  int flagsFound_ = 0;
};

} // namespace testsupport
