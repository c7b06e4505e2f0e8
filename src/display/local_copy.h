// The local copy of output on the sysop's screen: written through the console device into
// VideoMemory, inside the text area (rows 1 to 23), so that only the status line and the whole
// screen the sysop's pictures take (sysop_screen.h) touch rows 24 and 25.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kTextTop = 1;
inline constexpr int kTextBottom = 23;

// The text window back to rows 1 to 23 (the status line opens the whole screen while it draws).
void UseTextWindow();
void LocalCursorAt(int16_t row, int16_t column);
// Bytes to the console device, rendered as the local console renders them.
void LocalWrite(const std::string &bytes);
// The local console's colour from a PC colour pair (foreground 16 and up blinks).
void LocalColour(int16_t foreground, int16_t background);
// Bytes as they are, in the window open now: a file's local copy (a raw file has the whole screen).
void LocalMirror(std::string_view bytes);
// Text on the local screen only, at row and column; the local cursor goes back where it stood,
// since an input may be going on there.
void LocalNoteAt(int16_t row, int16_t column, const std::string &text);
// The text area blank in `attribute`, the local cursor home.
void LocalClearTextArea(uint8_t attribute);
void LocalClearScreen(); // the same in 7 on 0
// Rows 1 to 23 back from 2000 words of SaveLocalScreen, cell by cell (attribute x 256 + character).
void PutLocalTextAreaBack(const int16_t *words);
// Bytes the caller gets as well: rendered from the colour the caller's terminal is in, which the
// framework's own local colour changes never touch.
void LocalCallerWrite(const std::string &bytes);

// The framework's cursor (cursorRow, cursorColumn) and the local one, either set from the other;
// neither changes the window.
void LocalCursorToDoorCursor();
void DoorCursorToLocalCursor();
void ShowLocalCursor();
// An input waits here: the local cursor at the framework's, shown.
void ShowLocalCursorAtDoorCursor();
