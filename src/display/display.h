// Colour-coded output to the caller and the local screen, and its companions.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// Arguments as the framework passes them; `text` is converted in place with caseMode 1 or -1.
void DoorPrint(std::string &text, int16_t foreColour, int16_t backColour, int16_t blink,
               int16_t beep, int16_t row, int16_t column, int16_t newLine, int16_t centre,
               int16_t caseMode, int16_t colourCodes);
// For literal texts: case conversion acts on a copy.
void DoorPrint(const std::string &text, int16_t foreColour, int16_t backColour, int16_t blink,
               int16_t beep, int16_t row, int16_t column, int16_t newLine, int16_t centre,
               int16_t caseMode, int16_t colourCodes);
void DoorNewLine(int16_t count);
void DoorCls(int16_t &backColour); // the argument is reduced in place
void DoorCls(int16_t &&backColour);
void DoorClearToEol(int16_t row, int16_t column, int16_t backColour);
void BuildColourSequence(int16_t foreground, int16_t background, std::string &firstHalf,
                         std::string &secondHalf);
void SaveLocalScreen(int16_t *buffer, int16_t page, int16_t noWait);
void StripCodePrefixes(std::string &text);
