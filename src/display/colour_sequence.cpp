// The ANSI colour sequence of a PC colour pair, in its two halves.
#include "display/colour_codes.h"
#include "display/display.h"
#include "dropfile/drop_info.h"

#include <array>
#include <string_view>

namespace {

constexpr char kEsc = 27;

// PC colour order (blue before red, brown before cyan) turned into ANSI colour numbers.
constexpr std::array<std::string_view, 16> kForegroundHalf = {
    "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
    "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
constexpr std::array<std::string_view, 8> kBackgroundHalf = {"40m", "44m", "42m", "46m",
                                                             "41m", "45m", "43m", "47m"};
constexpr int16_t kBrightWhite = 15;

} // namespace

namespace {

struct Halves {
  std::string_view fore, back; // the first half without its ESC, the second half
};

Halves HalvesOf(int16_t foreground, int16_t background) {
  // A caller who wants no colour gets bright white on black, whatever was asked.
  if (DropInfo.graphicsMode == 0) {
    foreground = kBrightWhite;
    background = 0;
  }
  const bool foreKnown = foreground >= 0 && foreground < 16;
  const bool backKnown = background >= 0 && background < 8;
  return {kForegroundHalf[foreKnown ? foreground : kBrightWhite],
          kBackgroundHalf[backKnown ? background : 0]};
}

} // namespace

void BuildColourSequence(int16_t foreground, int16_t background, std::string &firstHalf,
                         std::string &secondHalf) {
  const Halves halves = HalvesOf(foreground, background);
  firstHalf.assign(1, kEsc);
  firstHalf += halves.fore;
  secondHalf = halves.back;
}

// Every echo takes one: made in one piece rather than from two strings.
std::string ColourSequence(int16_t foreground, int16_t background) {
  const Halves halves = HalvesOf(foreground, background);
  std::string sequence(1 + halves.fore.size() + halves.back.size(), kEsc);
  halves.fore.copy(&sequence[1], halves.fore.size());
  halves.back.copy(&sequence[1 + halves.fore.size()], halves.back.size());
  return sequence;
}

std::string BlinkingColourSequence(int16_t foreground, int16_t background, int16_t blink) {
  std::string sequence = ColourSequence(foreground, background);
  if (blink == 0)
    return sequence;
  // A bright colour keeps its intensity digit in a first copy and blinks in a second; a normal
  // colour has its intensity digit turned into the blink digit.
  if (foreground > 7) {
    sequence += sequence;
    sequence[kIntensityDigit + kSequenceLength] = '5';
  } else {
    sequence[kIntensityDigit] = '5';
  }
  return sequence;
}
