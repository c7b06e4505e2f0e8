// The in-line colour codes: seven span markers with their colours and the "*" (normal intensity)
// and "%" (blink) prefixes, and the colour sequences DoorPrint builds from them.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct ColourMarker {
  char marker;
  int16_t colour;
};

inline constexpr std::array<ColourMarker, 7> kColourMarkers = {{
    {'@', 11}, // light cyan
    {'^', 12}, // light red
    {'|', 13}, // light magenta
    {'{', 14}, // yellow
    {'}', 15}, // bright white
    {'~', 9},  // light blue
    {'`', 10}, // light green
}};

// The marker's colour, or -1 when the byte is no marker.
int16_t MarkerColour(char byte);

// A whole sequence is ESC "[" intensity ";" foreground ";" background "m": ten characters.
inline constexpr size_t kSequenceLength = 10;
inline constexpr size_t kIntensityDigit = 2; // 0-based place of the intensity digit

// Both halves of BuildColourSequence joined.
std::string ColourSequence(int16_t foreground, int16_t background);
// The sequence with the blink rule applied when `blink` is nonzero: a colour above 7 gets the
// sequence twice with the second intensity digit "5"; any other has its own digit made "5".
std::string BlinkingColourSequence(int16_t foreground, int16_t background, int16_t blink);

// Translates the colour spans of `coloured` (a colour sequence followed by the text) in place and
// deletes both markers of every span found from `plain`. foreColour, backColour and blink are
// the call's: the text after a span goes back to them.
void TranslateColourSpans(std::string &coloured, std::string &plain, int16_t foreColour,
                          int16_t backColour, int16_t blink);
