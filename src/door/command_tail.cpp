#include "door/command_tail.h"

#include "door/hatchway.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

// The tail upper-cased (a to z only) with its leading blanks gone, cut into the first word and
// the rest, in which the options are looked for.
struct TailWords {
  std::string first;
  std::string options;
};

TailWords SplitTail(std::string_view tail) {
  std::string upper = StripLeadingBlanks(UpperCase(tail));
  size_t blank = upper.find(' ');
  if (blank == std::string::npos)
    return {upper, {}};
  return {StripBlanks(upper.substr(0, blank)), upper.substr(blank + 1)};
}

bool Contains(const std::string &text, std::string_view item) {
  return text.find(item) != std::string::npos;
}

// The number that follows the first `marker`: the value of its next two characters.
int16_t NumberAfter(const std::string &options, char marker) {
  size_t at = options.find(marker);
  return Saturate16(NumberOf(MidText(options, at + 2, 2)));
}

int16_t IrqNumberOf(const std::string &options) {
  if (Contains(options, "%IRQ%"))
    return Saturate16(NumberOf(platform::GetEnv("IRQ")));
  // A "*" without a "/" names its line the way "/" does: "*5" is line 5, a lone "*" is 0.
  return NumberAfter(options, Contains(options, "/") ? '/' : '*');
}

} // namespace

CommandTailItems ParseCommandTail(std::string_view tail) {
  TailWords words = SplitTail(tail);
  CommandTailItems items;
  items.configPath = words.first;
  items.localRun = (words.first == "LOCAL" || Contains(words.options, "LOCAL")) ? 1 : 0;
  if (Contains(words.options, "/") || Contains(words.options, "*")) {
    items.irqOption = 1;
    items.irqNumber = IrqNumberOf(words.options);
  }
  items.fossil = Contains(words.options, "/FD") ? 1 : 0;
  return items;
}

bool IsLocalRun() { return ParseCommandTail(platform::CommandTail()).localRun == 1; }
