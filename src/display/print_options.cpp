// DoorPrint with named options, forwarding to the positional routine.
#include "display/display.h"

namespace {

// Text deduces to std::string or const std::string, so the positional DoorPrint is chosen by the
// constness the caller's string had; passing by const reference alone would lose that.
template <class Text> void PrintNamed(Text &text, const PrintOptions &o) {
  DoorPrint(text, o.fore, o.back, o.blink ? 1 : 0, o.beep ? 1 : 0, o.row, o.column,
            o.newLine ? 1 : 0, o.centre ? 1 : 0, static_cast<int16_t>(o.textCase),
            o.colourCodes ? 1 : 0);
}

} // namespace

void DoorPrint(std::string &text, const PrintOptions &options) { PrintNamed(text, options); }
void DoorPrint(const std::string &text, const PrintOptions &options) { PrintNamed(text, options); }
