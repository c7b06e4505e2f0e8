// A caller on a pseudo-terminal: starts a program with a raw pty as its standard input and output,
// in a session of its own and with no HATCHWAY_ variable set, as a Linux BBS starts a standard-I/O
// door, and talks to it.
#pragma once
#include <chrono>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

class PtySession {
public:
  PtySession(const std::string &program, const std::vector<std::string> &args,
             const std::string &workDir);
  ~PtySession();
  PtySession(const PtySession &) = delete;
  PtySession &operator=(const PtySession &) = delete;

  pid_t Pid() const { return pid_; }
  Clock::time_point Started() const { return started_; }
  void Send(const std::string &bytes);
  // Reads what arrives until `needle` is in the unconsumed output or the timeout passes.
  bool WaitFor(const std::string &needle, int timeoutMs);
  // Reads until at least one byte arrives; returns the moment it did (or max on timeout).
  Clock::time_point WaitForByte(int timeoutMs);
  // Reads and discards for `ms` milliseconds (keeps the pty drained).
  void Drain(int ms);
  void Consume() { output_.clear(); }
  const std::string &Output() const { return output_; }
  // Reads what arrives into `chunk` (replacing it) without keeping it in Output(); false when
  // nothing came before the timeout or the line closed.
  bool ReadChunk(int timeoutMs, std::string &chunk);
  // Reads and discards until nothing has arrived for `quietMs` (or `maxMs` passed).
  void DrainUntilQuiet(int quietMs, int maxMs = 2000);
  uint64_t BytesRead() const { return bytesRead_; }
  // Hangs up (closes the master) and collects the exit status and resource usage.
  int HangUpAndWait(rusage *usage, int timeoutMs = 10000);
  int WaitExit(rusage *usage, int timeoutMs);

private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  Clock::time_point started_;
  std::string output_;
  uint64_t bytesRead_ = 0;
  bool ReadSome(int timeoutMs);
};

// Scheduler accounting of a running process.
struct ProcSample {
  double cpuSeconds = 0;      // /proc/<pid>/schedstat: time on a CPU
  uint64_t contextSwitches = 0; // voluntary + involuntary
  uint64_t peakResidentKb = 0;  // /proc/<pid>/status VmHWM: this program's own peak
  uint64_t writeCalls = 0;      // /proc/<pid>/io syscw: write-type system calls so far
};
ProcSample SampleProcess(pid_t pid);

} // namespace bench
