#include "door/caller_charset.h"

#include "display/serial.h"
#include "door/key_intake.h"
#include "dropfile/drop_info.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/wait.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

using State = CursorReport::State;

struct ReportRow {
  State from;
  unsigned char low, high;
  State to;
};

// The first row that matches decides; a byte no row takes starts the search for a report anew.
constexpr std::array kReportRows{
    ReportRow{State::Ground, 0x1B, 0x1B, State::Escape},
    ReportRow{State::Escape, '[', '[', State::Row},
    ReportRow{State::Row, '0', '9', State::Row},
    ReportRow{State::Row, ';', ';', State::Column},
    ReportRow{State::Column, '0', '9', State::Column},
    ReportRow{State::Column, 'R', 'R', State::Done},
};

constexpr int kColumnCap = 9999;
// CR, a box-drawing line (U+2500) in UTF-8, and the request for the cursor's position: a terminal
// that shows the three bytes as one character reports column 2.
const std::string kProbe = "\r\xE2\x94\x80\x1B[6n";
const std::string kProbeErase = "\r   \r";
constexpr int64_t kReplyMicros = 1'000'000;
// However fast the caller sends, the probe reads no more than this.
constexpr int kReplyByteCap = 4096;

std::string Setting() {
  std::string value = platform::GetEnv("HATCHWAY_CALLER_CHARSET");
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return value;
}

// Up to a second for the report; what the caller typed meanwhile is thrown away with it.
int ReportedColumn(CursorReport &report) {
  const int64_t deadline = platform::NowMicros() + kReplyMicros;
  for (int taken = 0; taken < kReplyByteCap && SerialCarrierLost() == 0;) {
    if (SerialCharWaiting() != 0) {
      ++taken;
      if (report.Feed(SerialReadChar()))
        return report.Column();
      continue;
    }
    if (platform::NowMicros() >= deadline)
      break;
    platform::WaitForInput(deadline);
  }
  return 0;
}

platform::CallerCharset ProbeCharset() {
  SerialUseCharset(platform::CallerCharset::Cp437); // the probe's bytes go out as they are
  SerialPurgeInput();
  SerialSend(kProbe);
  CursorReport report;
  const int column = ReportedColumn(report);
  SerialSend(kProbeErase);
  SerialPurgeInput();
  // A report cut off by the time bound goes on arriving: the key intake swallows its rest.
  if (report.Inside())
    ResumeKeySequence("\x1B[");
  else
    ResetKeyIntake();
  return column == 2 ? platform::CallerCharset::Utf8 : platform::CallerCharset::Cp437;
}

// Most drop files tell ANSI by their graphics field (DOOR.SYS "GR"); a few name ANSI itself.
bool DropFileSaysAnsi() { return DropInfo.ansiTerminal == -1 || DropInfo.graphicsMode == -1; }

} // namespace

bool CursorReport::Feed(unsigned char byte) {
  if (state_ == State::Done)
    return true;
  State next = byte == 0x1B ? State::Escape : State::Ground;
  for (const ReportRow &row : kReportRows)
    if (row.from == state_ && byte >= row.low && byte <= row.high) {
      next = row.to;
      break;
    }
  if (next == State::Column && state_ == State::Row)
    column_ = 0;
  else if (next == State::Column)
    column_ = std::min(column_ * 10 + (byte - '0'), kColumnCap);
  state_ = next;
  return state_ == State::Done;
}

void ChooseCallerCharset() {
  const std::string setting = Setting();
  platform::CallerCharset charset = platform::CallerCharset::Cp437;
  if (setting == "utf-8" || setting == "utf8")
    charset = platform::CallerCharset::Utf8;
  else if (setting == "auto" && DropFileSaysAnsi())
    charset = ProbeCharset();
  SerialUseCharset(charset);
}
