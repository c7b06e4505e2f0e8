/*
 * Puts the door into a call in progress and feeds it timed input. BeginCall fills the shared state
 * directly instead of running a start-up; Schedule then queues the whole script with timestamps on
 * the fake clock, and RunInput starts the blocking routine that consumes it. The script must be
 * scheduled first, because nothing else supplies input once the routine waits. A
 * StatusRefreshProbe made before RunInput watches from inside those waits.
 */
#include "support/input_script.h"

#include "display/serial.h"
#include "display/status_line.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"
#include "platform/process.h"
#include "platform/video_memory.h"
#include "state/state.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <stdexcept>

namespace testsupport {

namespace {

namespace scan = platform::scan;

struct NamedKey {
  std::string_view name;
  uint8_t scan;
};
constexpr std::array<NamedKey, 23> kNamedKeys{{
    {"F1", scan::kF1},      {"F2", scan::kF2},      {"F3", scan::kF3},
    {"F4", scan::kF4},      {"F5", scan::kF5},      {"F6", scan::kF6},
    {"F7", scan::kF7},      {"F8", scan::kF8},      {"F9", scan::kF9},
    {"F10", scan::kF10},    {"HOME", scan::kHome},  {"UP", scan::kUp},
    {"PGUP", scan::kPgUp},  {"LEFT", scan::kLeft},  {"RIGHT", scan::kRight},
    {"END", scan::kEnd},    {"DOWN", scan::kDown},  {"PGDN", scan::kPgDn},
    {"INS", scan::kIns},    {"DEL", scan::kDel},    {"CTRL-RIGHT", scan::kCtrlRight},
    {"ALT-X", scan::kAltX}, {"ALT-N", scan::kAltN},
}};

// Expects a hex digit, which it does not check: 'b' becomes 'B' - 'A' + 10 = 11.
int HexDigit(char c) {
  if (std::isdigit(static_cast<unsigned char>(c)))
    return c - '0';
  return std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
}

// Decodes the string escapes of the script language.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    switch (c) {
    case 'r': out += '\r'; break;
    case 'n': out += '\n'; break;
    case 'b': out += '\b'; break;
    case 'e': out += '\x1b'; break;
    case 't': out += '\t'; break;
    case 'x':
      // Takes exactly two digits after the x: \x1b gives 1 * 16 + 11 = 27.
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
      break;
    default: out += c; break;
    }
  }
  return out;
}

// A tiny reader of the script: words and quoted strings.
class ScriptReader {
public:
  explicit ScriptReader(std::string_view text) : text_(text) {}
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
  }
  std::string Word() {
    SkipBlanks();
    size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])))
      ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }
  bool NextIsQuoted() {
    SkipBlanks();
    return pos_ < text_.size() && text_[pos_] == '"';
  }
  std::string Quoted() {
    SkipBlanks();
    size_t start = pos_++;
    // Steps over a backslash and its partner together, so \" does not end the string. With a
    // backslash as the last character this can pass the end, hence the >= below.
    while (pos_ < text_.size() && text_[pos_] != '"')
      pos_ += text_[pos_] == '\\' ? 2 : 1;
    if (pos_ >= text_.size())
      throw std::invalid_argument("unterminated string in script");
    ++pos_;
    // Cuts off both quotes: for "ab" at 0, pos_ is now 4 and the length is 4 - 0 - 2 = 2.
    return Unescape(text_.substr(start + 1, pos_ - start - 2));
  }

private:
  void SkipBlanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
      ++pos_;
  }
  std::string_view text_;
  size_t pos_ = 0;
};

// Uses DropInfo.portNumber, so the caller record has to be filled before this runs.
void OpenMemoryLine() {
  int32_t word = 0;
  SerialOpen(DropInfo.portNumber, word, 0, 0, 0, 3, fossilMode);
  SerialBindCarrierLoss(CarrierLost);
  SerialEnableCarrierEvent(true);
}

// 09:05 gives 9 * 60 + 5 = 545; the day's highest value, 1439, fits 16 bits.
int16_t MinuteOfDay(DoorFixture &door) {
  platform::LocalDateTime now = door.clock.Now();
  return static_cast<int16_t>(now.hour * 60 + now.minute);
}

} // namespace

std::string KeyNamed(std::string_view name) {
  for (const NamedKey &key : kNamedKeys)
    if (key.name == name)
      return platform::ExtendedKey(key.scan);
  // Names match exactly, capitals included, so a misspelt key stops the test instead of sending
  // nothing.
  throw std::invalid_argument("no key named " + std::string(name));
}

void BeginCall(DoorFixture &door, const CallSetup &setup) {
  platform::SetCommandTail(setup.remote ? "ASK.CFG" : "LOCAL");
  DropInfo.userName = "JOHN Q SMITH";
  DropInfo.firstName = "JOHN";
  DropInfo.baudRate = setup.remote ? "38400" : "LOCAL";
  DropInfo.localMode = setup.remote ? 0 : 1;
  DropInfo.localDisplay = -1;
  DropInfo.ansiTerminal = setup.ansi ? -1 : 0;
  DropInfo.graphicsMode = setup.ansi ? -1 : 0;
  DropInfo.portNumber = 1;
  DropInfo.nodeNumber = 1;
  DropInfo.minutesLeft = setup.minutesLeft;
  // The call starts at the fake clock's present minute, so a test that wants another start moves
  // the clock before BeginCall.
  DropInfo.doorStartMinute = DropInfo.logonMinute = MinuteOfDay(door);
  DropFileKind = setup.dropFileKind;
  bbsName = "Test BBS";
  doorName = "Askwell";
  lineEnd = "\r\n";
  doorStarted = 1;
  lastKeyTime = ClockSecond(door);
  // Drawn after the caller record and names are in place. The cursor is set to the top left only
  // afterwards.
  DrawStatusLine();
  cursorRow = cursorColumn = 1;
  if (setup.remote)
    OpenMemoryLine();
}

void Schedule(DoorFixture &door, std::string_view script) {
  ScriptReader reader(script);
  // Times are absolute and the clock itself is not moved; it has to advance before later input
  // falls due.
  int64_t at = door.clock.MonotonicMicros();
  while (!reader.AtEnd()) {
    std::string command = reader.Word();
    if (command == "PUSH") {
      door.line.Feed(reader.Quoted(), at);
    } else if (command == "KEY") {
      // A quoted string is pushed as plain keys, while a bare word is looked up as a named key.
      door.keys.Push(reader.NextIsQuoted() ? reader.Quoted() : KeyNamed(reader.Word()), at);
    } else if (command == "TICK") {
      // Ticks add up: TICK 1.5 then TICK 2 puts what follows 3,500,000 microseconds after the
      // start.
      at += static_cast<int64_t>(std::stod(reader.Word()) * 1e6);
    } else {
      throw std::invalid_argument("unknown script command " + command);
    }
  }
}

std::optional<int> RunInput(DoorFixture &door, const InputArgs &a) {
  return door.Run([&] {
    DoorInput(a.maxLength, a.timeLimit, a.echoFore, a.echoBack, a.stopAtMax, a.prompt,
              a.promptFore, a.promptBack, a.promptRow, a.promptColumn, a.echo);
  });
}

// Starting from the present generation leaves out whatever was drawn before the probe existed,
// such as BeginCall's status line.
StatusRefreshProbe::StatusRefreshProbe() : seen_(platform::Video().Generation()) {
  platform::AddWaitSource(this);
}

StatusRefreshProbe::~StatusRefreshProbe() { platform::RemoveWaitSource(this); }

// Returns false in every case, so the probe observes the wait without ending it. Moving seen_
// forward on each call makes one refresh count once; several redraws between two calls also count
// as one.
bool StatusRefreshProbe::InputReady() {
  if (platform::Video().RowChangedSince(25, seen_))
    seconds_.push_back(platform::SecondsSinceMidnight());
  seen_ = platform::Video().Generation();
  return false;
}

// Asks for no deadline, so recording the moment does not shorten the sleep.
int64_t StatusRefreshProbe::NextDeadline() {
  sleeps_.push_back(platform::SecondsSinceMidnight());
  return platform::kNoDeadline;
}

// 09:05:00 gives 32700. Later times soon pass 32767, hence the 32-bit result.
int32_t ClockSecond(DoorFixture &door) {
  platform::LocalDateTime now = door.clock.Now();
  return now.hour * 3600 + now.minute * 60 + now.second;
}

} // namespace testsupport
