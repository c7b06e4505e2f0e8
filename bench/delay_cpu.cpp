// One figure of the machine services: the CPU that DelaySeconds(2) costs on the real clock. A
// pause must sleep, not spin. Prints one line per run: CPU milliseconds, then wall milliseconds.
#include <hatchway/display.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

double CpuMillis() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  const long micros = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1'000'000L + ru.ru_utime.tv_usec +
                      ru.ru_stime.tv_usec;
  return static_cast<double>(micros) / 1000.0;
}

} // namespace

int main(int argc, char **argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  for (int i = 0; i < runs; ++i) {
    const double cpuBefore = CpuMillis();
    const auto wallBefore = std::chrono::steady_clock::now();
    DelaySeconds(2);
    const std::chrono::duration<double, std::milli> wall =
        std::chrono::steady_clock::now() - wallBefore;
    std::printf("%.3f %.1f\n", CpuMillis() - cpuBefore, wall.count());
  }
  return 0;
}
