/*
 * Opens a call on port 1 over a memory line before each output test, after resetting shared state,
 * and detaches the line and clock afterwards, because both are members that die with the test.
 */
#include "support/display_call.h"

#include "display/serial.h"
#include "dropfile/drop_info.h"
#include "platform/process.h"
#include "state/state.h"
#include "support/screen.h"

namespace testsupport {

void DisplayCallTest::SetUp() {
  ResetAllState();
  platform::ResetProcessState();
  platform::SetClock(&clock);
  ResetScreen();
  lineEnd = "\r\n";
  escapeText = "\x1b";
  SerialReset();
  SerialUseMemoryLine(&line);
  int32_t word = 0;
  SerialOpen(1, word, 0, 0, 0, 3, 0);
  // Discards anything sent while opening, so a test's first TakeSent holds only its own output.
  line.TakeSent();
  UseTerminal({});
}

void DisplayCallTest::TearDown() {
  SerialReset();
  SerialUseMemoryLine(nullptr);
  platform::SetClock(nullptr);
}

void DisplayCallTest::UseTerminal(const CallerTerminal &terminal) {
  DropInfo.ansiTerminal = terminal.ansiTerminal;
  DropInfo.graphicsMode = terminal.graphicsMode;
  DropInfo.localMode = terminal.localMode;
  DropInfo.localDisplay = terminal.localDisplay;
}

} // namespace testsupport
