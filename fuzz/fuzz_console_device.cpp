// The console device takes any bytes: no crash, no write outside VideoMemory, and nothing outside
// the text window changes. The first two bytes choose the window; a 0xFE byte cuts the rest into
// separate writes so that sequences arrive in pieces.
#include "platform/console_device.h"
#include "platform/video_memory.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool ok) {
  if (!ok)
    std::abort();
}

bool RowsOutsideWindowKept(const std::array<uint8_t, platform::VideoMemory::kPageBytes> &before) {
  platform::VideoMemory &v = platform::Video();
  auto after = v.CopyPage();
  for (int row = 1; row <= platform::VideoMemory::kRows; ++row) {
    if (row >= v.WindowTop() && row <= v.WindowBottom())
      continue;
    size_t start = size_t(row - 1) * 2 * platform::VideoMemory::kColumns;
    for (size_t i = start; i < start + 2 * platform::VideoMemory::kColumns; ++i)
      if (before[i] != after[i])
        return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  platform::VideoMemory &v = platform::Video();
  v.Reset();
  platform::Console().Reset();
  if (size >= 2) {
    v.SetWindow(data[0] % 27, data[1] % 27);
    data += 2;
    size -= 2;
  }
  for (int row = 1; row <= platform::VideoMemory::kRows; ++row)
    for (int column = 1; column <= platform::VideoMemory::kColumns; ++column)
      v.WriteCell(row, column, static_cast<uint8_t>(row * column), 0x70);
  const auto before = v.CopyPage();
  std::string_view rest(reinterpret_cast<const char *>(data), size);
  while (!rest.empty()) {
    size_t cut = rest.find('\xfe');
    platform::Console().Write(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    Check(v.CursorRow() >= v.WindowTop() && v.CursorRow() <= v.WindowBottom());
    Check(v.CursorColumn() >= 1 && v.CursorColumn() <= platform::VideoMemory::kColumns);
  }
  Check(RowsOutsideWindowKept(before));
  return 0;
}
