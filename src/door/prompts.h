// Ready-made screens: the "Press ENTER" prompts, the paged and the raw file display, the
// top-ten list and the field blanker. Every wait in them goes through the framework's input, so
// the time limits, the carrier and the sysop keys stay watched while a prompt waits.
#pragma once
#include <cstdint>
#include <string>

// The name of the file that holds the top-ten list: the first line of the bulletin file. It keeps
// its value from one DoorTopTen to the next.
extern std::string topTenListName;

// ---- Prompts (prompts.cpp) ------------------------------------------------------------------
void DoorPressEnter();
void DoorPressEnterColoured(int16_t foreColour, int16_t backColour, int16_t percentPrefix,
                            const std::string &codeChar);
// inputText: "" for Enter, else the one character typed.
void DoorPressEnterOrExit();
// Blanks the field that ends in column endColumn; width is lowered in the caller's variable when
// the field would start left of column 1.
void DoorBlankField(int16_t row, int16_t endColumn, int16_t &width);

// ---- File display (file_display.cpp) ----------------------------------------------------------
// Both trim blanks from both ends of the name in the caller's variable.
// displayMode 1 clears the screen first; 2 writes each line through DoorPrint at the cursor.
void DoorShowFile(std::string &name, int16_t pauseAtEnd, int16_t displayMode);
// endMode 1: DoorPressEnter at the end; 2: wait for the caller's Q, X or blank, or a local key.
void DoorShowRawFile(std::string &name, int16_t endMode, int16_t noAbort);

// ---- Top-ten list (top_ten.cpp) ---------------------------------------------------------------
void DoorTopTen(const std::string &askFirst);
