// Harness for output tests: a call on the memory line, the local screen in its start state and a
// fake clock, with the caller's terminal chosen per test.
#pragma once
#include "platform/clock.h"
#include "platform/line_memory.h"
#include "support/ansi.h" // the expected bytes are built with its pieces

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// The caller's terminal, as the drop file and the detection leave the flags.
struct CallerTerminal {
  int16_t ansiTerminal = -1; // -1/0
  int16_t graphicsMode = -1; // -1/0
  int16_t localMode = 0;     // 1/0
  int16_t localDisplay = -1; // -1/0
};
inline constexpr CallerTerminal kAnsiColour{};
inline constexpr CallerTerminal kAnsiNoColour{-1, 0, 0, -1};
inline constexpr CallerTerminal kPlainTerminal{0, -1, 0, -1};
inline constexpr CallerTerminal kLocalCall{-1, -1, 1, -1};

class DisplayCallTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void UseTerminal(const CallerTerminal &terminal);
  std::string TakeSent() { return line.TakeSent(); }

  platform::FakeClock clock;
  platform::MemoryLine line;
};

} // namespace testsupport
