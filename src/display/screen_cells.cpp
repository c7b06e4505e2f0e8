// Work on the local screen's cells: big letters from the ROM font, the local backspace, colour
// attributes packed into a cell's byte and back, and the copy of the whole page.
#include "display/big_font.h"
#include "display/display.h"

#include "platform/video_memory.h"

namespace {

constexpr uint8_t kFullBlock = 219;
constexpr int kGlyphSize = 8;

bool OnScreen(int row, int column) {
  return row >= 1 && row <= platform::VideoMemory::kRows && column >= 1 &&
         column <= platform::VideoMemory::kColumns;
}

} // namespace

void DrawBigText(const std::string &text, const std::string &fill, int16_t row, int16_t column,
                 int16_t attribute) {
  if (text.empty())
    return;
  uint8_t fillChar = fill.empty() ? kFullBlock : static_cast<uint8_t>(fill[0]);
  auto attr = static_cast<uint8_t>(attribute);
  for (int pixelRow = 0; pixelRow < kGlyphSize; ++pixelRow)
    for (size_t index = 0; index < text.size(); ++index) {
      uint8_t bits = BigFontGlyph(static_cast<uint8_t>(text[index]))[pixelRow];
      for (int pixel = 0; pixel < kGlyphSize; ++pixel) {
        int r = row + pixelRow;
        int c = column + kGlyphSize * static_cast<int>(index) + pixel;
        if ((bits & (0x80 >> pixel)) && OnScreen(r, c))
          platform::Video().WriteCell(r, c, fillChar, attr);
      }
    }
}

void LocalBackspace(int16_t &row, int16_t &column) {
  platform::VideoMemory &v = platform::Video();
  int r = v.CursorRow(), c = v.CursorColumn();
  if (c > 1) {
    --c;
  } else if (r > 1) {
    --r;
    c = platform::VideoMemory::kColumns;
  }
  v.SetCursor(r, c);
  // The teletype keeps the cell's colour and moves the cursor on, as the BIOS did.
  v.Teletype(' ', v.CellAt(r, c).attr);
  row = static_cast<int16_t>(r);
  column = static_cast<int16_t>(c);
}

void PackAttribute(int16_t foreground, int16_t background, int16_t &attribute) {
  attribute = static_cast<int16_t>(((foreground & 16) * 8) | ((background & 15) * 16) |
                                   (foreground & 15));
}

void UnpackAttribute(int16_t &foreground, int16_t &background, int16_t attribute) {
  foreground = static_cast<int16_t>((attribute & 128) ? (attribute & 15) + 16 : attribute & 15);
  background = static_cast<int16_t>((attribute / 16) & 7);
}

void CopyTextScreen(int16_t *buffer, int16_t /*page*/, int16_t /*noWait*/) {
  auto page = platform::Video().CopyPage();
  for (size_t i = 0; i < page.size() / 2; ++i)
    buffer[i] = static_cast<int16_t>(page[2 * i] | (page[2 * i + 1] << 8));
}
