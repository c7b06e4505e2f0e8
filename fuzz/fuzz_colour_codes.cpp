// The colour-code translation takes any text: no crash, no read outside the text, the plain copy
// never longer than the text, and DoorPrint's local copy never reaching the status rows. The
// first byte chooses the call's colours and blink; the rest is the text.
#include "display/colour_codes.h"
#include "display/display.h"
#include "dropfile/drop_info.h"
#include "platform/video_memory.h"
#include "state/state.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ok) {
  if (!ok)
    std::abort();
}

bool StatusRowsBlank() {
  for (int row = 24; row <= 25; ++row)
    if (platform::Video().RowText(row) != std::string(80, ' '))
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const auto fore = static_cast<int16_t>(data[0] & 0x0F);
  const auto back = static_cast<int16_t>((data[0] >> 4) & 0x07);
  const auto blink = static_cast<int16_t>(data[0] >> 7);
  // A copy of exactly the text's bytes, so that the sanitizer sees any read past its end.
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

  std::string plain = text;
  StripCodePrefixes(plain);
  Check(plain.size() <= text.size());
  std::string coloured = BlinkingColourSequence(fore, back, blink) + text;
  TranslateColourSpans(coloured, plain, fore, back, blink);
  Check(plain.size() <= text.size());

  ResetAllState();
  platform::Video().Reset();
  platform::Video().SetWindow(1, 23);
  DropInfo.localMode = 1;
  DropInfo.localDisplay = -1;
  DropInfo.ansiTerminal = -1;
  DropInfo.graphicsMode = -1;
  DoorPrint(text, fore, back, blink, 0, 0, 0, 0, 1, 0, 1);
  Check(cursorRow >= 1 && cursorRow <= 23 && cursorColumn >= 1 && cursorColumn <= 80);
  Check(StatusRowsBlank());
  return 0;
}
