// The telnet input filter: any bytes in any split. Nothing may be delivered that the input did
// not hold, the output is never longer than the input, and what it owes stays bounded.
#include "platform/telnet_filter.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  platform::TelnetFilter filter;
  std::vector<uint8_t> out(size);
  size_t at = 0;
  while (at < size) {
    // The first byte of each piece says how long the piece is.
    const size_t piece = std::min<size_t>(size - at, 1 + data[at] % 32);
    const size_t n = filter.Decode(data + at, piece, out.data());
    if (n > piece)
      std::abort();
    at += piece;
  }
  if (filter.Owed().size() > 2 * 256 * 3)
    std::abort();
  return 0;
}
