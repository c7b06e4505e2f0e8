// make bench: runs the real door on a pseudo-terminal with /FD and a DOOR.SYS, as a BBS would,
// and prints a table of figures (medians of several runs, with their spread). It never passes or
// fails; it prints.
#include "node_dir.h"
#include "pty_session.h"
#include "stats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace bench;

namespace {

std::string door;      // the askwell binary
std::string echoFloor; // the trivial blocking echo program
std::string rawDoor;   // a door that shows one file with the raw display
std::string delayCpu;  // runs DelaySeconds(2) and prints its CPU and wall time
bool quick = false;

double Micros(Clock::duration d) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) /
         1000.0;
}

void Row(const char *what, const std::string &figure, const char *target) {
  std::printf("%-46s %-40s %s\n", what, figure.c_str(), target);
  std::fflush(stdout);
}

std::unique_ptr<PtySession> StartCall(const NodeDir &dir, const std::string &cfg = "ASK.CFG") {
  return std::make_unique<PtySession>(door, std::vector<std::string>{cfg, "/FD"}, dir.Path());
}

// 1. A caller sitting at the first question; the door's CPU and context switches over 45 and
// 60 idle seconds, several calls at once (they do not disturb each other while idle).
void IdleFigures() {
  const int runs = 3;
  std::vector<std::unique_ptr<NodeDir>> dirs;
  std::vector<std::unique_ptr<PtySession>> calls;
  for (int i = 0; i < runs; ++i) {
    dirs.push_back(std::make_unique<NodeDir>(3));
    calls.push_back(StartCall(*dirs.back()));
  }
  for (auto &c : calls)
    c->WaitFor(NodeDir::Question(1), 5000);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::vector<ProcSample> start, at45, at60;
  for (auto &c : calls)
    start.push_back(SampleProcess(c->Pid()));
  auto drainAll = [&](int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end)
      for (auto &c : calls)
        c->Drain(20);
  };
  int first = quick ? 10 : 45, rest = quick ? 5 : 15;
  drainAll(first * 1000);
  for (auto &c : calls)
    at45.push_back(SampleProcess(c->Pid()));
  drainAll(rest * 1000);
  for (auto &c : calls)
    at60.push_back(SampleProcess(c->Pid()));
  std::vector<double> cpu45, cpu60, sw45, sw60;
  for (int i = 0; i < runs; ++i) {
    cpu45.push_back(100.0 * (at45[i].cpuSeconds - start[i].cpuSeconds) / first);
    cpu60.push_back(100.0 * (at60[i].cpuSeconds - start[i].cpuSeconds) / (first + rest));
    sw45.push_back(double(at45[i].contextSwitches - start[i].contextSwitches) / first);
    sw60.push_back(double(at60[i].contextSwitches - start[i].contextSwitches) / (first + rest));
  }
  char label[80];
  std::snprintf(label, sizeof label, "idle CPU, %% of one core, first %d s", first);
  Row(label, MedianAndSpread(cpu45, 4), "<= 0.02");
  std::snprintf(label, sizeof label, "idle wake-ups (context switches)/s, first %d s", first);
  Row(label, MedianAndSpread(sw45, 3), "<= 0.1");
  std::snprintf(label, sizeof label, "idle CPU, %% of one core, %d s", first + rest);
  Row(label, MedianAndSpread(cpu60, 4), "");
  std::snprintf(label, sizeof label, "idle wake-ups/s, %d s (port resets at 50-55 s)", first + rest);
  Row(label, MedianAndSpread(sw60, 3), "");
}

// 2. Keystroke to echo: one key, the time to the first byte of its echo; each key is taken back
// with a backspace (not measured) so the line never fills.
std::vector<double> EchoLatencies(PtySession &s, int keys) {
  std::vector<double> us;
  for (int i = 0; i < keys; ++i) {
    s.Consume();
    auto sent = Clock::now();
    s.Send("a");
    auto got = s.WaitForByte(2000);
    if (got == Clock::time_point::max())
      break;
    us.push_back(Micros(got - sent));
    s.Drain(2);
    s.Send("\b");
    s.WaitForByte(2000);
    s.Drain(2);
  }
  return us;
}

void LatencyLine(const char *what, const std::vector<double> &us, const char *target) {
  char buf[160];
  if (us.empty()) {
    Row(what, "no echo", target);
    return;
  }
  std::snprintf(buf, sizeof buf, "p50 %.0f  p99 %.0f  max %.0f (n=%zu)", Percentile(us, 50),
                Percentile(us, 99), *std::max_element(us.begin(), us.end()), us.size());
  Row(what, buf, target);
}

void LatencyFigures() {
  int keys = quick ? 100 : 500;
  NodeDir dir(3);
  auto call = StartCall(dir);
  call->WaitFor(NodeDir::Question(1), 5000);
  call->Drain(200);
  auto doorUs = EchoLatencies(*call, keys);
  PtySession floor(echoFloor, {}, dir.Path());
  floor.WaitFor("ready", 5000);
  auto floorUs = EchoLatencies(floor, keys);
  LatencyLine("keystroke to echo, door, us", doorUs, "within 10% of the floor");
  LatencyLine("keystroke to echo, blocking echo floor, us", floorUs, "");
}

// 3. Exec to the first byte on the line.
void StartupFigures() {
  int runs = quick ? 5 : 20;
  NodeDir dir(3);
  std::vector<double> doorMs, floorMs;
  for (int i = 0; i < runs; ++i) {
    PtySession s(door, {"ASK.CFG", "/FD"}, dir.Path());
    auto first = s.WaitForByte(5000);
    if (first != Clock::time_point::max())
      doorMs.push_back(Micros(first - s.Started()) / 1000.0);
  }
  for (int i = 0; i < runs; ++i) {
    PtySession s(echoFloor, {}, dir.Path());
    auto first = s.WaitForByte(5000);
    if (first != Clock::time_point::max())
      floorMs.push_back(Micros(first - s.Started()) / 1000.0);
  }
  Row("start-up, exec to first byte, ms", MedianAndSpread(doorMs, 2), "<= 2");
  Row("start-up of the blocking floor, ms", MedianAndSpread(floorMs, 2), "");
}

// 4a. The intro screen of 2,000 plain lines, every page prompt answered at once.
double ShowFileRun() {
  NodeDir dir(1, 2000);
  auto call = StartCall(dir);
  if (call->WaitForByte(5000) == Clock::time_point::max())
    return 0;
  auto start = Clock::now();
  uint64_t bytes0 = call->BytesRead();
  for (;;) {
    if (!call->WaitFor("to Continue", 10000))
      return 0;
    const std::string &out = call->Output();
    bool page = out.find("to Exit") != std::string::npos;
    call->Consume();
    if (!page)
      break;
    call->Send("\r");
  }
  double secs = Micros(Clock::now() - start) / 1e6;
  return static_cast<double>(call->BytesRead() - bytes0) / 1e6 / secs;
}

// 4b. A 4 MB file through the raw display, into a reader that drains as fast as it can.
double RawFileRun() {
  if (rawDoor.empty() || !std::filesystem::exists(rawDoor))
    return 0;
  NodeDir dir(1);
  std::string big(4 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>(32 + (i * 7) % 90);
  std::ofstream(dir.Path() + "/big.bin", std::ios::binary) << big;
  PtySession s(rawDoor, {"ASK.CFG", "/FD"}, dir.Path());
  // The clock starts at the first byte, and the count with it: the file is all there is.
  const uint64_t bytes0 = s.BytesRead();
  if (s.WaitForByte(5000) == Clock::time_point::max())
    return 0;
  auto start = Clock::now();
  while (s.BytesRead() - bytes0 < big.size()) {
    if (s.WaitForByte(5000) == Clock::time_point::max())
      break;
  }
  double secs = Micros(Clock::now() - start) / 1e6;
  return static_cast<double>(s.BytesRead() - bytes0) / 1e6 / secs;
}

void FileDisplayFigures() {
  int runs = quick ? 2 : 5;
  std::vector<double> text, raw;
  for (int i = 0; i < runs; ++i)
    text.push_back(ShowFileRun());
  for (int i = 0; i < runs; ++i)
    raw.push_back(RawFileRun());
  Row("paged display of 2,000 lines, MB/s", MedianAndSpread(text, 2), ">= 50");
  Row("raw display of 4 MB, MB/s", raw[0] > 0 ? MedianAndSpread(raw, 2) : "not measured",
      ">= 50");
}

// Answers every question of a call as fast as the line allows; returns the longest time from an
// Enter to the next question (the answer-file locks are taken inside it), in ms.
double AnswerAll(PtySession &s, int questions) {
  double longest = 0;
  if (!s.WaitFor(NodeDir::Question(1), 10000))
    return -1;
  for (int q = 1; q <= questions; ++q) {
    s.Consume();
    s.Send("answer " + std::to_string(q) + "\r");
    auto sent = Clock::now();
    if (q < questions && !s.WaitFor(NodeDir::Question(q + 1), 20000))
      return -1;
    longest = std::max(longest, Micros(Clock::now() - sent) / 1000.0);
  }
  return longest;
}

// 5. Peak resident memory of a whole call (3 questions and a closing screen), read from the
// door's own accounting at the closing screen's prompt, the last wait of the call. The exit
// status's ru_maxrss is no use here: Linux carries the high-water mark of the forked copy of
// this program across the exec into it.
void MemoryFigures() {
  std::vector<double> mb;
  for (int i = 0; i < (quick ? 2 : 5); ++i) {
    NodeDir dir(3);
    std::ofstream(dir.Path() + "/exit.ans", std::ios::binary) << "That was all.\r\n";
    auto call = StartCall(dir);
    AnswerAll(*call, 3);
    if (!call->WaitFor("to Continue", 10000))
      continue;
    mb.push_back(static_cast<double>(SampleProcess(call->Pid()).peakResidentKb) / 1024.0);
    call->Send("\r");
    rusage ru{};
    call->WaitExit(&ru, 15000);
  }
  Row("peak resident memory of a call, MB", MedianAndSpread(mb, 2), "<= 4");
}

// 6. 16 nodes at once in one door directory, 100 questions each.
void NodeFigures() {
  const int nodes = 16, questions = quick ? 20 : 100;
  std::vector<double> rates, waits;
  for (int run = 0; run < (quick ? 1 : 3); ++run) {
    NodeDir dir(questions);
    std::vector<std::unique_ptr<PtySession>> calls;
    for (int n = 1; n <= nodes; ++n)
      calls.push_back(std::make_unique<PtySession>(
          door, std::vector<std::string>{dir.AddNode(n), "/FD"}, dir.Path()));
    std::vector<double> longest(nodes, 0);
    auto start = Clock::now();
    std::vector<std::thread> callers;
    for (int n = 0; n < nodes; ++n)
      callers.emplace_back([&, n] { longest[n] = AnswerAll(*calls[n], questions); });
    for (auto &t : callers)
      t.join();
    double secs = Micros(Clock::now() - start) / 1e6;
    rates.push_back(nodes * questions / secs);
    waits.push_back(*std::max_element(longest.begin(), longest.end()));
    for (auto &c : calls) {
      rusage ru{};
      c->WaitExit(&ru, 15000);
    }
  }
  char label[96];
  std::snprintf(label, sizeof label, "%d nodes x %d answers: answers stored/s", nodes, questions);
  Row(label, MedianAndSpread(rates, 0), "");
  Row("  longest Enter-to-next-question (lock inside), ms", MedianAndSpread(waits, 2),
      "lock wait <= 100");
}

// 7. A pause sleeps: the CPU of DelaySeconds(2) on the real clock, and how long it lasts (36
// ticks of the PC timer, 1.98 s less a partial first tick).
void DelayFigures() {
  const std::string command = delayCpu + (quick ? " 1" : " 3");
  FILE *pipe = popen(command.c_str(), "r");
  std::vector<double> cpu, wall;
  double c = 0, w = 0;
  while (pipe && std::fscanf(pipe, "%lf %lf", &c, &w) == 2) {
    cpu.push_back(c);
    wall.push_back(w);
  }
  if (pipe)
    pclose(pipe);
  if (cpu.empty()) {
    Row("DelaySeconds(2), CPU ms", "not measured", "< 5");
    return;
  }
  Row("DelaySeconds(2), CPU ms", MedianAndSpread(cpu, 3), "< 5");
  Row("DelaySeconds(2), wall ms", MedianAndSpread(wall, 1), "1923..1978");
}

// The figures in the order they run; a name after --only= runs that group alone.
struct Figure {
  const char *name;
  void (*run)();
};
constexpr Figure kFigures[] = {{"startup", StartupFigures}, {"latency", LatencyFigures},
                               {"display", FileDisplayFigures}, {"memory", MemoryFigures},
                               {"nodes", NodeFigures},         {"delay", DelayFigures},
                               {"idle", IdleFigures}};

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s askwell-binary [--quick] [--only=startup|latency|display|"
                         "memory|nodes|delay|idle]\n", argv[0]);
    return 2;
  }
  door = std::filesystem::absolute(argv[1]).string();
  std::string dir = std::filesystem::path(argv[0]).parent_path().string();
  echoFloor = std::filesystem::absolute(dir + "/echo-floor").string();
  rawDoor = std::filesystem::absolute(dir + "/raw-file-door").string();
  delayCpu = std::filesystem::absolute(dir + "/delay-cpu").string();
  std::string only;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0)
      quick = true;
    else if (std::strncmp(argv[i], "--only=", 7) == 0)
      only = argv[i] + 7;
  }
  std::printf("askwell benchmarks on %u cores%s\n", std::thread::hardware_concurrency(),
              quick ? " (quick run)" : "");
  std::printf("%-46s %-40s %s\n", "figure", "median (spread, runs)", "target");
  for (const Figure &figure : kFigures)
    if (only.empty() || only == figure.name)
      figure.run();
  return 0;
}
