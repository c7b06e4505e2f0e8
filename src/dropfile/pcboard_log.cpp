// The log-off lines a PCBoard call leaves in the node's caller log: 64-byte records, each a text
// of 62 characters and CR LF, appended after the last whole record.
#include "dropfile/clock_text.h"
#include "dropfile/drop_info.h"
#include "dropfile/pcboard.h"
#include "dropfile/record_io.h"
#include "platform/text.h"
#include "state/state.h"

namespace {

constexpr size_t kLogRecordSize = 64;
constexpr size_t kLogTextLength = 62;

std::string CallerLogName() {
  if (DropInfo.nodeNumber > 0)
    return DropInfo.callerLogPath + PlainNumber(DropInfo.nodeNumber);
  return DropInfo.callerLogPath;
}

void AppendLogLine(platform::SharedFile &log, std::string text, int16_t location) {
  text.resize(kLogTextLength, ' ');
  text += "\r\n";
  int64_t number = log.Size() / static_cast<int64_t>(kLogRecordSize) + 1;
  WriteRecord(log, number, text, true, location);
}

} // namespace

void AppendCallerLog(int16_t location) {
  std::string name = CallerLogName();
  // The node's first log-off makes its log; opening to append never truncates another node's.
  platform::SharedFile(name, platform::OpenMode::Append, location).Close();
  platform::SharedFile log(name, platform::OpenMode::ReadWrite, location);
  AppendLogLine(log, "      Logged off from (" + doorName + ")", location);
  AppendLogLine(log, "      Minutes Used:" + SignedBlankNumber(DropInfo.minutesUsed), location);
  AppendLogLine(log,
                CurrentShortDate() + " (" + LeftText(CurrentTimeText(), 5) + ") (" +
                    PlainNumber(DropInfo.nodeNumber) + ")" + " " +
                    StripBlanks(DropInfo.userName) + " Off Normally",
                location);
  AppendLogLine(log, std::string(kLogTextLength, '*'), location);
  log.Close();
}
