// Clearing from a position to the end of its line on both screens.
#include "display/colour_codes.h"
#include "display/display.h"
#include "display/local_copy.h"
#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

void DoorClearToEol(int16_t row, int16_t column, int16_t backColour) {
  TakeLineEvents();
  if (row < kTextTop || row > kTextBottom || column < 1 || column > 80)
    return;
  const std::string sequence = ColourSequence(15, backColour) + "\x1b[0K";
  // No line end after it: on row 23 one would scroll the local text area, and the local
  // screen would no longer show what the caller's shows.
  if (DropInfo.localDisplay == -1) {
    LocalCursorAt(row, column);
    LocalCallerWrite(sequence);
  }
  if (DropInfo.localMode == 0) {
    DoorPrint(std::string(), 0, 0, 0, 0, row, column, 0, 0, 0, 0);
    SerialSend(sequence);
  }
  DoorPrint(std::string(), 0, 0, 0, 0, cursorRow, cursorColumn, 0, 0, 0, 0);
  LocalCursorAt(cursorRow, cursorColumn);
}
