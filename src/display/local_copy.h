// The local copy of output on the sysop's screen: written through the console device into
// VideoMemory, always inside the text area (rows 1 to 23), so that nothing but the status line
// touches rows 24 and 25.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kTextTop = 1;
inline constexpr int kTextBottom = 23;

// The text window back to rows 1 to 23 (the status line opens the whole screen while it draws).
void UseTextWindow();
void LocalCursorAt(int16_t row, int16_t column);
// Bytes to the console device, rendered as the local console renders them.
void LocalWrite(const std::string &bytes);
// The local console's colour from a PC colour pair (foreground 16 and up blinks).
void LocalColour(int16_t foreground, int16_t background);
// Bytes the caller gets as well: rendered from the colour the caller's terminal is in, which the
// framework's own local colour changes never touch.
void LocalCallerWrite(const std::string &bytes);
