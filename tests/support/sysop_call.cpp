/*
 * Drives a door inside the test process. StartCall writes the drop file and configuration, runs
 * the start-up and discards what it sent; the typing helpers then queue local keys or line bytes,
 * and Ask runs one input over them. Queue the input before Ask, which returns only once door.Run
 * does.
 */
#include "support/sysop_call.h"

#include "display/serial.h"
#include "display/status_line.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "platform/keyboard.h"
#include "platform/video_memory.h"
#include "state/state.h"
#include "support/drop_files.h"

#include <cstdlib>

namespace testsupport {

void SysopCall::StartCall() {
  door.Write("DOOR.SYS", FixtureBytes("real/dropfiles/enigma/DOOR.SYS"));
  door.Write("ASK.CFG", JoinLines({door.PathOf("DOOR.SYS"), "Test BBS", "Sam", "Sysop"}));
  door.SetCommandTail(door.PathOf("ASK.CFG"));
  doorName = "Askwell";
  doorVersion = " v2.0";
  programName = "ASKWELL";
  doorAuthor = "Written by the Askwell authors";
  // No value means that DoorStart returned without ending the call. A failed assertion leaves
  // StartCall only, not the test that called it.
  ASSERT_EQ(door.Run([] { DoorStart(); }), std::nullopt);
  ASSERT_EQ(DropInfo.localMode, 0);
  // DOOR.SYS carries no ANSI flag; the survey takes every caller to have ANSI after start-up.
  DropInfo.ansiTerminal = -1;
  DrawStatusLine(); // which shows it
  door.TakeSent();
}

void SysopCall::OpenLineOnly() {
  int32_t word = 0;
  SerialOpen(1, word, 8, 'N', 0, 3, 0);
  DropInfo.localMode = 0;
}

void SysopCall::Press(uint8_t scanCode, int64_t afterMicros) {
  // A delay becomes an absolute moment: at 5,000,000 a delay of 200,000 gives 5,200,000. No delay
  // passes 0.
  door.keys.Push(platform::ExtendedKey(scanCode), afterMicros ? Now() + afterMicros : 0);
}

void SysopCall::Type(const std::string &text, int64_t afterMicros) {
  door.keys.PushText(text, afterMicros ? Now() + afterMicros : 0);
}

void SysopCall::CallerTypes(const std::string &text, int64_t afterMicros) {
  door.line.Feed(text, afterMicros ? Now() + afterMicros : 0);
}

std::optional<int> SysopCall::Ask() {
  return door.Run([] { DoorInput(80, 360, 14, 0, 0, "", 0, 0, 0, 0, 1); });
}

int SysopCall::TimeLeftShown() const {
  // substr counts from 0, so 70 is column 71; atoi skips leading blanks and gives 0 for a field
  // without digits.
  return std::atoi(platform::Video().RowText(25).substr(70, 3).c_str());
}

} // namespace testsupport
