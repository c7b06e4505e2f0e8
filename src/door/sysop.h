// The sysop's side of a call: the hot keys of the local keyboard, the chat, the shell, the redraw
// of a saved screen, and the terminal probes.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The local text screen as SaveLocalScreen copies it: 2000 cells in reading order, each the
// attribute byte x 256 + the character code (a blinking attribute reads as a negative number).
using SavedScreen = std::array<int16_t, 2000>;

// ---- Redraw of a saved screen (redraw.cpp) --------------------------------------------------
// Rows 1 to 23 of the image on both screens, written in runs of equal colours.
void RedrawSavedScreen(SavedScreen &cells);

// ---- Terminal capability detection (terminal_detect.cpp) ------------------------------------
void DoorDetectTerminal();
void DoorAnsiMusic(std::string &music);
