#include "display/display.h"
#include "display/local_copy.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

namespace {

struct CellColours {
  int16_t fore = 0;
  int16_t back = 0;
  int16_t blink = 0;
  bool operator==(const CellColours &) const = default;
};

// The machine service gives a blinking attribute as 16 added to the foreground; the redraw wants
// the plain colour and a separate blink flag, because DoorPrint takes blink apart.
CellColours ColoursOf(uint8_t attribute) {
  CellColours c;
  UnpackAttribute(c.fore, c.back, attribute);
  if (c.fore > 15) {
    c.fore = static_cast<int16_t>(c.fore - 16);
    c.blink = 1;
  }
  return c;
}

// The saved word of a cell: attribute x 256 + character.
uint16_t CellAt(const SavedScreen &cells, int row, int column) {
  return static_cast<uint16_t>(cells[static_cast<size_t>((row - 1) * 80 + column - 1)]);
}

void WriteRun(std::string &run, const CellColours &c, int16_t newLine) {
  DoorPrint(run, c.fore, c.back, c.blink, 0, 0, 0, newLine, 0, 0, 0);
}

} // namespace

void RedrawSavedScreen(SavedScreen &cells) {
  DoorCls(0);
  std::string run;
  // The first cell's pair is taken as the machine service gives it, blink still folded into the
  // foreground: a blinking first cell therefore starts with a change of colour (an empty write).
  CellColours previous;
  UnpackAttribute(previous.fore, previous.back,
                  static_cast<int16_t>(static_cast<uint16_t>(cells[0]) >> 8));
  CellColours current = previous;
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const uint16_t cell = CellAt(cells, row, column);
      const auto character = static_cast<char>(cell & 0xFF);
      current = ColoursOf(static_cast<uint8_t>(cell >> 8));
      if (current == previous) {
        run += character;
      } else {
        WriteRun(run, previous, 0);
        std::string alone(1, character);
        WriteRun(alone, current, 0);
        run.clear();
      }
      previous = current;
    }
    WriteRun(run, current, row <= 22 ? 1 : 0);
    run.clear();
  }
  // The local copy of the redraw cannot give the sysop's screen back by itself: the local text
  // area is a window of 23 rows, which scrolls when row 22 or 23 is filled to column 80 and a line
  // end follows (the PC screen had the status rows below to run into), and a caller without ANSI
  // gets no colours for it to copy. The sysop's own screen is the source of the image, so its
  // text area takes the saved cells back as they were.
  if (DropInfo.localDisplay == -1)
    PutLocalTextAreaBack(cells.data());
}

InterruptedInput SaveInterruptedInput() {
  InterruptedInput saved;
  SaveLocalScreen(saved.screen.data(), 0, 1);
  saved.row = cursorRow;
  saved.column = cursorColumn;
  saved.text = inputText;
  saved.noNewLine = noNewLineOnce;
  noNewLineOnce = 0;
  return saved;
}

void ResumeInterruptedInput(InterruptedInput &saved) {
  DoorPressEnter();
  RedrawSavedScreen(saved.screen);
  cursorRow = saved.row;
  cursorColumn = saved.column;
  DoorPrint("", 15, 0, 0, 0, cursorRow, cursorColumn, 0, 0, 0, 0);
  inputText = saved.text;
  noNewLineOnce = saved.noNewLine;
}
