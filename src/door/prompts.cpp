// The prompts that wait for a key, and the input-field blanker.
#include "door/hatchway.h"
#include "display/display.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

#include <algorithm>

namespace {

constexpr int16_t kPromptRow = 23; // the last row of the text window

bool CallerHasAnsi() { return DropInfo.ansiTerminal == -1; }

// The input that every "Press ENTER" prompt waits in: no echo, ends only with Enter.
void WaitForEnter() {
  noNewLineOnce = 1;
  DoorInput(80, 0, 0, 0, 0, "", 11, 0, 0, 0, 0);
}

// An ANSI caller's prompt: centred on the bottom row, colour codes translated.
void ShowAnsiPrompt(const std::string &text, int16_t foreColour, int16_t backColour) {
  DoorPrint(text, foreColour, backColour, 0, 0, kPromptRow, 1, 0, 1, 0, 1);
}

// Any other caller's prompt: on a line of its own, in bright white.
void ShowPlainPrompt(const std::string &text, int16_t newLine) {
  if (cursorRow < kPromptRow) {
    DoorNewLine(1);
  }
  DoorPrint(text, 15, 0, 0, 0, 0, 0, newLine, 0, 0, 0);
}

// With ANSI the prompt is wiped and the cursor put back, so that output goes on where it was.
void WipeAnsiPrompt(int16_t row, int16_t column) {
  DoorClearToEol(kPromptRow, 1, 0);
  cursorRow = row;
  cursorColumn = column;
}

// Shows the prompt on the bottom row and waits for Enter.
void PressEnterAtBottom(const std::string &ansiText, int16_t foreColour, int16_t backColour) {
  const bool ansi = CallerHasAnsi();
  const int16_t row = cursorRow;
  const int16_t column = cursorColumn;
  if (ansi) {
    DoorClearToEol(kPromptRow, 1, 0);
    ShowAnsiPrompt(ansiText, foreColour, backColour);
  } else {
    ShowPlainPrompt(std::string(27, ' ') + " Press <ENTER> to Continue ", 0);
  }
  WaitForEnter();
  if (ansi) {
    WipeAnsiPrompt(row, column);
  }
}

} // namespace

void DoorPressEnter() {
  if (cursorRow == kPromptRow) {
    DoorNewLine(1);
  }
  PressEnterAtBottom(" Press <%}ENTER}> to Continue ", 12, 0);
}

void DoorPressEnterColoured(int16_t foreColour, int16_t backColour, int16_t percentPrefix,
                            const std::string &codeChar) {
  const std::string opening = percentPrefix == 1 ? " Press <%" : " Press <";
  PressEnterAtBottom(opening + codeChar + "ENTER" + codeChar + "> to Continue ", foreColour,
                     backColour);
}

void DoorPressEnterOrExit() {
  const bool ansi = CallerHasAnsi();
  if (cursorRow == kPromptRow) {
    DoorNewLine(1);
  } else if (ansi) {
    // A caller without ANSI would see the clear's escape sequence as text; the plain prompt
    // takes a line of its own instead.
    DoorClearToEol(kPromptRow, 1, 0);
  }
  const int16_t row = cursorRow;
  const int16_t column = cursorColumn;
  if (ansi) {
    ShowAnsiPrompt(" Press (%}ENTER}) to Continue or (%}E}) to Exit ", 12, 0);
  } else {
    ShowPlainPrompt(std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit", 1);
  }
  // The first printable key, or Enter, ends it; nothing is echoed.
  noNewLineOnce = 1;
  DoorInput(1, 0, 10, 0, 1, "", 11, 0, 0, 0, 0);
  if (ansi) {
    WipeAnsiPrompt(row, column);
  }
}

void DoorBlankField(int16_t row, int16_t endColumn, int16_t &width) {
  if (width > endColumn) {
    width = endColumn; // the field never starts left of column 1
  }
  const auto start = static_cast<int16_t>(endColumn - width + 1);
  DoorPrint(std::string(static_cast<size_t>(std::max<int16_t>(width, 0)), ' '), 15, 0, 0, 0, row,
            start, 0, 0, 0, 0);
  DoorPrint("", 15, 0, 0, 0, row, start, 0, 0, 0, 0);
}
