// The sysop's side of a call: the hot keys of the local keyboard, the chat, the shell, the redraw
// of a saved screen, and the terminal probes.
#pragma once
#include "hatchway/door.h"

#include <array>
#include <cstdint>
#include <string>

// ---- Hot keys (sysop_keys.cpp) --------------------------------------------------------------
// Adds the sysop's rows to the local key dispatch of the line input; start-up calls it.
void InstallSysopKeys();

// ---- What a shell or a chat interrupts, and how the input resumes (redraw.cpp) --------------
struct InterruptedInput {
  SavedScreen screen{};
  int16_t row = 1;
  int16_t column = 1;
  std::string text;
  int16_t noNewLine = 0; // the interrupted input's noNewLineOnce, which it has not used yet
};
// Takes noNewLineOnce away from the shell or chat: a prompt's "no line end" belongs to the prompt
// that was interrupted, not to the first line input of the chat or the prompt after it.
InterruptedInput SaveInterruptedInput();
// DoorPressEnter, the saved screen on both screens, then the cursor and inputText as they were.
void ResumeInterruptedInput(InterruptedInput &saved);

// ---- Chat (chat.cpp) ------------------------------------------------------------------------
// Whole clock minutes from the chat's start to its end (minutes of the day, 0..1439); a chat that
// passes midnight counts the minutes it really lasted.
int16_t ChatMinutes(int16_t startMinute, int16_t endMinute);

// ---- The call's control socket (call_control.cpp) ------------------------------------------
// Start-up: the call listens for the sysop's `--console`, which lists it and attaches to it,
// from just after its first send to the caller; the run directory is checked at once. Where
// either cannot be set up, one line on standard error, and the call goes on.
void OpenCallControl();
