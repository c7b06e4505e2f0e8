// The 8 x 8 font of the big letters: the PC's ROM character font.
#pragma once
#include <array>
#include <cstdint>

using Glyph = std::array<uint8_t, 8>; // one byte per pixel row, top first; bit 7 is the left pixel

// Characters 0 to 127 have their own glyph (the control characters their PC symbols: faces,
// card suits, arrows). Characters above 127 have none in the font; they draw an outlined box,
// so that the text keeps its width and the sysop sees that something stood there.
const Glyph &BigFontGlyph(uint8_t ch);
