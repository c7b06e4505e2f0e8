/*
 * Defines the plain global variables that the program's parts share through the state header, and
 * one function that puts them all back to their starting values in place.
 */
#include "state/state.h"

std::string doorName, doorVersion, programName, doorAuthor;

std::string dropFilePath, bbsName, sysopFirstName, sysopLastName, sysopFullName;
int16_t fossilMode = 0;
int16_t irqNumber = 0;
int32_t fossilStatus = 0;

int16_t doorStarted = 0, callEnded = 0, hangUpRequested = 0;
int16_t startupLookOnly = 0;
std::string exitMode;

std::string escapeText, blankText, backspaceText, lineEnd;

int16_t cursorRow = 1, cursorColumn = 1, suppressCodesOnce = 0, ripTerminal = 0;
int16_t statusHelpShown = 0;
int32_t statusLevelBase = 0;
int16_t statusLevelBaseTaken = 0;
uint8_t callerRendition = 7;

std::string inputText;
int16_t noNewLineOnce = 0, lastKeyCode = 0;
int32_t lastKeyTime = 0;
int16_t chatActive = 0;

int16_t arrowKeyMode = 0, allowHighAscii = 0, keyboardTimeout = 0, ripDetect = 0;

std::string ripReply;

int16_t trappedError = 0, trappedLocation = 0;

// Repeats by hand the initial value of each variable defined above, so a variable added there
// needs a line here too, or its old value survives the reset.
void ResetSharedState() {
  doorName.clear();
  doorVersion.clear();
  programName.clear();
  doorAuthor.clear();
  dropFilePath.clear();
  bbsName.clear();
  sysopFirstName.clear();
  sysopLastName.clear();
  sysopFullName.clear();
  fossilMode = irqNumber = 0;
  fossilStatus = 0;
  doorStarted = callEnded = hangUpRequested = 0;
  startupLookOnly = 0;
  exitMode.clear();
  // These four strings also start out empty, so whatever fills them has to run again after a
  // reset.
  escapeText.clear();
  blankText.clear();
  backspaceText.clear();
  lineEnd.clear();
  // Back to 1, not 0, as in the definitions: position 1,1 is the starting point.
  cursorRow = cursorColumn = 1;
  suppressCodesOnce = ripTerminal = statusHelpShown = 0;
  statusLevelBase = 0;
  statusLevelBaseTaken = 0;
  callerRendition = 7;
  inputText.clear();
  noNewLineOnce = lastKeyCode = 0;
  lastKeyTime = 0;
  chatActive = 0;
  arrowKeyMode = allowHighAscii = keyboardTimeout = ripDetect = 0;
  ripReply.clear();
  trappedError = trappedLocation = 0;
}
