// Code page 437, the PC's character set, as Unicode: what the sysop console shows for each byte
// of VideoMemory, and the byte a character typed on that console stands for.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The glyph the PC showed for a byte of its text screen: controls are the picture symbols of the
// video font (01h a smiling face, 1Ah an arrow), 00h a blank.
char32_t Cp437ToUnicode(uint8_t byte);
// The byte a typed character stands for: ASCII as it is, other characters by the upper half of
// the code page; -1 when the code page has no such character.
int UnicodeToCp437(char32_t character);
// The UTF-8 form of a character (U+0000 to U+10FFFF), appended to `out`.
void AppendUtf8(std::string &out, char32_t c);
// Text of CP437 bytes as UTF-8, every byte its glyph: the control bytes become their picture
// symbols, so that no byte of the text can act on a terminal.
std::string Cp437ToUtf8(std::string_view bytes);

} // namespace platform
