// Figures of screen files: a screen sent whole (the cursor-moving kind), the paged display, the
// raw block display and the local-screen model on its own.
#include "figures.h"
#include "stats.h"
#include "table.h"

#include <filesystem>
#include <fstream>

namespace bench {

namespace {

// A screen sent whole: ESC[s and then 78-character lines to `bytes` bytes in all.
std::string SavedCursorScreen(size_t bytes) {
  std::string line(78, ' ');
  for (size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<char>('!' + i % 90);
  line += "\r\n";
  std::string screen = "\x1b[s";
  screen.reserve(bytes + line.size());
  while (screen.size() < bytes)
    screen += line;
  screen.resize(bytes);
  return screen;
}

// Finds a text in a stream that arrives in chunks, a needle split between two chunks included.
class StreamScan {
public:
  explicit StreamScan(std::string needle) : needle_(std::move(needle)) {}
  // True once the needle has been seen; `at` then holds its offset in the stream.
  bool Feed(const std::string &chunk, uint64_t chunkStart) {
    if (found_)
      return true;
    const std::string window = carry_ + chunk;
    const size_t hit = window.find(needle_);
    if (hit != std::string::npos) {
      found_ = true;
      at = chunkStart - carry_.size() + hit;
      return true;
    }
    const size_t keep = std::min(window.size(), needle_.size() - 1);
    carry_ = window.substr(window.size() - keep);
    return false;
  }
  uint64_t at = 0;

private:
  std::string needle_, carry_;
  bool found_ = false;
};

struct ScreenRun {
  double mbPerSecond = 0;
  double firstByteMs = 0; // from the program's first byte (its clear) to the file's first
  double peakMb = 0;      // VmHWM when "Press" arrives
  bool ok = false;
};

ScreenRun ShowWholeScreen(PtySession &s) {
  ScreenRun run;
  StreamScan file("\x1b[s"), press("Press");
  std::string chunk;
  Clock::time_point firstByte{}, fileStart{};
  bool any = false;
  for (;;) {
    const uint64_t chunkStart = s.BytesRead();
    if (!s.ReadChunk(10000, chunk))
      return run;
    const auto now = Clock::now();
    if (!any) {
      any = true;
      firstByte = now;
    }
    const bool fileSeen = file.Feed(chunk, chunkStart);
    if (fileSeen && fileStart == Clock::time_point{})
      fileStart = now;
    if (fileSeen && press.Feed(chunk, chunkStart)) {
      run.peakMb = static_cast<double>(SampleProcess(s.Pid()).peakResidentKb) / 1024.0;
      const double secs = Micros(now - fileStart) / 1e6;
      run.mbPerSecond = static_cast<double>(press.at - file.at) / 1e6 / secs;
      run.firstByteMs = Micros(fileStart - firstByte) / 1000.0;
      run.ok = true;
      return run;
    }
  }
}

struct ScreenFigures {
  std::vector<double> rate, first, peak;
  void Add(const ScreenRun &run) {
    if (!run.ok)
      return;
    rate.push_back(run.mbPerSecond);
    first.push_back(run.firstByteMs);
    peak.push_back(run.peakMb);
  }
};

void WholeScreenFigures(size_t bytes, const std::string &label) {
  const int runs = programs.quick ? 1 : 3;
  NodeDir dir(0);
  dir.RemoveFile("quest1.txt");
  dir.WriteFile("intro.ans", SavedCursorScreen(bytes));
  ScreenFigures door, floor;
  for (int i = 0; i < runs; ++i) {
    door.Add(ShowWholeScreen(*StartCall(dir)));
    floor.Add(ShowWholeScreen(*StartFloor(dir, {"intro.ans"})));
  }
  CompareRow("screen sent whole, " + label + ": MB/s", floor.rate, door.rate, 1, "ratio >= 0.9");
  CompareRow("  clear to the file's first byte, ms", floor.first, door.first, 2, "door <= 2");
  CompareRow("  peak resident memory (VmHWM), MB", floor.peak, door.peak, 2, "door <= 4");
}

// Writes and CPU of each page cycle (the wipe of the prompt, the clear, 21 lines, the prompt),
// between the first page's prompt and the last one's.
struct PageCycle {
  double writes = 0, cpuMicros = 0;
  bool ok = false;
};

PageCycle PageThrough(PtySession &s, int pages) {
  PageCycle cycle;
  if (!s.WaitFor("to Exit", 10000))
    return cycle;
  s.DrainUntilQuiet(20);
  const ProcSample before = SampleProcess(s.Pid());
  for (int page = 1; page < pages; ++page) {
    s.Consume();
    s.Send("\r");
    if (!s.WaitFor("to Exit", 10000))
      return cycle;
  }
  s.DrainUntilQuiet(20);
  const ProcSample after = SampleProcess(s.Pid());
  cycle.writes = static_cast<double>(after.writeCalls - before.writeCalls) / (pages - 1);
  cycle.cpuMicros = (after.cpuSeconds - before.cpuSeconds) * 1e6 / (pages - 1);
  cycle.ok = true;
  return cycle;
}

} // namespace

void RawScreenFigures() {
  WholeScreenFigures(1u << 20, "1 MiB");
  WholeScreenFigures(64u << 20, "64 MiB");
}

void PagedFigures() {
  // Each page costs only tens of microseconds, so one run's figure swings with whatever else the
  // machine does: many runs, door and floor alternating, give a median worth comparing. The file
  // stays under 64 KiB (50 pages of these lines), the size that is read once.
  const int pages = programs.quick ? 10 : 50, runs = programs.quick ? 1 : 41;
  NodeDir dir(0, pages * 21 + 3);
  dir.RemoveFile("quest1.txt");
  std::vector<double> doorWrites, floorWrites, doorCpu, floorCpu;
  for (int i = 0; i < runs; ++i) {
    const PageCycle door = PageThrough(*StartCall(dir), pages);
    const PageCycle floor = PageThrough(*StartFloor(dir, {"intro.ans", "paged"}), pages);
    if (door.ok && floor.ok) {
      doorWrites.push_back(door.writes);
      floorWrites.push_back(floor.writes);
      doorCpu.push_back(door.cpuMicros);
      floorCpu.push_back(floor.cpuMicros);
    }
  }
  CompareRow("paged display: writes per page", floorWrites, doorWrites, 1, "door <= 3");
  CompareRow("paged display: CPU per page, us", floorCpu, doorCpu, 1, "ratio <= 2");
}

// 4 MB through the raw block display, into a reader that drains as fast as it can; the clock
// starts at the first byte, and the count with it: the file is all there is.
void RawBlockFigures() {
  if (!std::filesystem::exists(programs.rawDoor))
    return;
  std::vector<double> rates;
  NodeDir dir(1);
  std::string big(4 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>(32 + (i * 7) % 90);
  dir.WriteFile("big.bin", big);
  for (int run = 0; run < (programs.quick ? 2 : 5); ++run) {
    PtySession s(programs.rawDoor, {"ASK.CFG", "/FD"}, dir.Path());
    const uint64_t bytes0 = s.BytesRead();
    if (s.WaitForByte(5000) == Clock::time_point::max())
      continue;
    const auto start = Clock::now();
    while (s.BytesRead() - bytes0 < big.size() - 1)
      if (s.WaitForByte(5000) == Clock::time_point::max())
        break;
    const double secs = Micros(Clock::now() - start) / 1e6;
    rates.push_back(static_cast<double>(s.BytesRead() - bytes0) / 1e6 / secs);
  }
  DoorRow("raw block display of 4 MB, MB/s", rates, 1, ">= 50");
}

void ScreenModelFigures() {
  std::vector<double> rates;
  for (const auto &row : RunAndRead(programs.screenModel + (programs.quick ? " 1" : " 3")))
    rates.push_back(row.front());
  DoorRow("local-screen model alone, plain text, MB/s", rates, 0, ">= 200");
}

} // namespace bench
