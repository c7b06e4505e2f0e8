// The example introduction screen tells callers the clocks the door really keeps: the keyboard
// inactivity limit and the survey's time for one answer.
#include "door/supervision.h"
#include "state/state.h"
#include "support/temp_dir.h"
#include "survey/askwell.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// The text of an ANSI screen: its escape sequences taken out.
std::string ScreenText(const std::string &bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      text += bytes[i];
      continue;
    }
    while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~' && bytes[i] != '['))
      ++i;
  }
  return text;
}

std::string MinutesInWords(int32_t seconds) {
  static const std::array<const char *, 11> kWords = {"zero", "one", "two", "three", "four",
                                                      "five", "six",  "seven", "eight", "nine",
                                                      "ten"};
  return seconds % 60 == 0 && seconds / 60 < 11 ? kWords[seconds / 60] : "?";
}

TEST(ExampleScreens, TheIntroductionStatesTheClocks) {
  const std::string intro = ScreenText(testsupport::ReadFileBytes(
      std::string(HATCHWAY_FIXTURES) + "/../../examples/intro.ans"));
  keyboardTimeout = 0; // the survey leaves the framework's setting as it is
  std::string idle = MinutesInWords(EffectiveKeyboardTimeout());
  idle[0] = static_cast<char>(idle[0] - 'a' + 'A');
  EXPECT_NE(intro.find(idle + " minutes without a key ends the call."), std::string::npos)
      << intro;
  EXPECT_NE(intro.find("An answer not finished within " + MinutesInWords(kAnswerSeconds) +
                       " minutes counts as unanswered."),
            std::string::npos);
}

} // namespace
