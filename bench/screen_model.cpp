// The local-screen model alone: plain text through the console device into VideoMemory, 64 KiB at
// a time, as a screen file without line ends reaches it. Prints MB/s, one line per run.
#include "platform/console_device.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  const size_t total = 64u << 20;
  std::string block;
  while (block.size() < 65536)
    block += std::string(78, static_cast<char>('A' + block.size() % 26));
  block.resize(65536);
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t done = 0; done < total; done += block.size())
      platform::Console().Write(block);
    const std::chrono::duration<double> secs = std::chrono::steady_clock::now() - start;
    std::printf("%.1f\n", static_cast<double>(total) / 1e6 / secs.count());
  }
  return 0;
}
