#include "display/display.h"
#include "display/serial.h"
#include "door/key_intake.h"
#include "door/sysop.h"
#include "dropfile/drop_info.h"
#include "state/state.h"

#include <array>

namespace {

// What the terminal sends back is read one byte at a time and may come in pieces, so the matcher
// keeps its place in its own state between bytes.
enum class Match : uint8_t { Ground, SawR, SawRI, Found };

struct MatchRow {
  Match from;
  uint8_t byte;
  Match to;
};

// "RIP" anywhere in the reply, in either case.
constexpr std::array kRipRows{
    MatchRow{Match::Ground, 'R', Match::SawR},  MatchRow{Match::Ground, 'r', Match::SawR},
    MatchRow{Match::SawR, 'I', Match::SawRI},   MatchRow{Match::SawR, 'i', Match::SawRI},
    MatchRow{Match::SawR, 'R', Match::SawR},    MatchRow{Match::SawR, 'r', Match::SawR},
    MatchRow{Match::SawRI, 'P', Match::Found},  MatchRow{Match::SawRI, 'p', Match::Found},
    MatchRow{Match::SawRI, 'R', Match::SawR},   MatchRow{Match::SawRI, 'r', Match::SawR},
};

// The "[" that opens a cursor position report (ESC [ row ; column R) is all the answer needed.
constexpr std::array kReportRows{
    MatchRow{Match::Ground, '[', Match::Found},
};

template <size_t N> class ReplyMatcher {
public:
  explicit constexpr ReplyMatcher(const std::array<MatchRow, N> &rows) : rows_(rows) {}
  // True once the reply has matched; a byte no row takes sends the match back to the start.
  bool Feed(uint8_t byte) {
    if (state_ == Match::Found)
      return true;
    Match next = Match::Ground;
    for (const MatchRow &row : rows_)
      if (row.from == state_ && row.byte == byte) {
        next = row.to;
        break;
      }
    state_ = next;
    return state_ == Match::Found;
  }
  bool Found() const { return state_ == Match::Found; }

private:
  const std::array<MatchRow, N> &rows_;
  Match state_ = Match::Ground;
};

const std::string kRipQuery = "\x1B[!";
const std::string kAnsiProbe = "\x1B[6n";
constexpr int kAnsiAttempts = 2;

void QueryRip() {
  SerialPurgeInput();
  ResetKeyIntake();
  ripReply.clear();
  SerialSend(kRipQuery);
  DelaySeconds(1);
  ReplyMatcher matcher(kRipRows);
  while (SerialCharWaiting() != 0) {
    const uint8_t byte = SerialReadChar();
    ripReply += static_cast<char>(byte);
    matcher.Feed(byte);
  }
  if (matcher.Found())
    ripTerminal = 1;
}

// One attempt; true when the terminal answered. The rest of its report is thrown away so that it
// never reaches a line input.
bool ProbeAnsi() {
  SerialPurgeInput();
  ResetKeyIntake();
  SerialSend(kAnsiProbe);
  DelaySeconds(2);
  ReplyMatcher matcher(kReportRows);
  while (SerialCharWaiting() != 0) {
    if (matcher.Feed(SerialReadChar())) {
      SerialPurgeInput();
      return true;
    }
  }
  return false;
}

} // namespace

void DoorDetectTerminal() {
  if (DropInfo.localMode == 1) {
    // The sysop's own screen renders ANSI.
    DropInfo.ansiTerminal = -1;
    return;
  }
  if (ripDetect != 0)
    QueryRip();
  for (int attempt = 1; attempt <= kAnsiAttempts; ++attempt) {
    if (ProbeAnsi()) {
      DropInfo.ansiTerminal = -1;
      return;
    }
  }
  // No answer is not an error: the drop file's (or start-up's) setting stands.
}

void DoorAnsiMusic(std::string &music) {
  SerialSend("\x1B[M" + music + '\x0E');
}
