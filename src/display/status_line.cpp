// The status line's normal layout on rows 24 and 25, and the time counters it brings up to date.
#include "display/status_line.h"

#include "display/status_cells.h"
#include "dropfile/clock_text.h"
#include "dropfile/drop_info.h"
#include "dropfile/getsys.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kMinutesPerDay = 1440;
constexpr int kClockSetBackMinutes = 60;

int16_t ToInt16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// Minutes from `from` to `now`, both minutes of the day. A span that has passed midnight gains a
// day. The end of summer time sets the clock back an hour: that reads as no time at all, not as a
// whole day in the door that would take every minute the caller has.
int MinutesSince(int from, int now) {
  int difference = now - from;
  if (difference >= 0)
    return difference;
  return difference < -kClockSetBackMinutes ? difference + kMinutesPerDay : 0;
}


// The level the caller brought, taken at the first draw (start-up draws before anything can
// change it); the field "Sec(n)" shows how far the sysop has moved the level since.
int64_t SecurityChange() {
  if (statusLevelBaseTaken == 0) {
    statusLevelBase = DropInfo.securityLevel;
    statusLevelBaseTaken = 1;
  }
  return int64_t{DropInfo.securityLevel} - statusLevelBase;
}

// Above 999 at column 70 in four places, else at column 71 in three: it ends in column 73.
void PutMinutes(int row, int16_t minutes) {
  if (minutes > 999)
    PutStatusText(row, 70, FormatUsing(minutes, "####"), StatusAttribute());
  else
    PutStatusText(row, 71, FormatUsing(minutes, "###"), StatusAttribute());
}

std::string TimesOnText(int16_t timesOn) {
  if (timesOn > 9999)
    return FormatUsing(timesOn, "##,###");
  if (timesOn > 999)
    return FormatUsing(timesOn, "#,###");
  if (timesOn > 99)
    return FormatUsing(timesOn, "###");
  if (timesOn > 9)
    return FormatUsing(timesOn, "##");
  // A plain number: the sign place (blank or "-") before it, a blank after it.
  return (timesOn < 0 ? "" : " ") + std::to_string(timesOn) + " ";
}

void PutIdentityRow() {
  const uint8_t attr = StatusAttribute();
  int column = PutNodeField();
  std::string caller = "(" + DropInfo.baudRate;
  if (DropInfo.localMode == 0 && DropInfo.errorCorrecting != 0)
    caller += "E";
  caller += ") " + DropInfo.userName;
  column = PutStatusText(kStatusTop, column, caller, attr);
  const std::string title = doorName + doorVersion;
  const int centred = (79 - static_cast<int>(title.size())) / 2;
  PutStatusText(kStatusTop, column > centred ? column + 2 : centred, title, attr);
  PutMinutes(kStatusTop, DropInfo.minutesUsed);
  if (PcboardCall())
    PutStatusText(kStatusTop, 74, DropInfo.pcbSysopFlag, SysopFlagAttribute());
  PutStatusText(kStatusTop, 75, DropInfo.logonTime, attr);
}

// "Sec(n)=level" where that ends before column 27, where "Times On=" starts; a wider n gives way
// to the level, which is what the sysop reads there.
std::string SecurityField(int64_t securityChange) {
  constexpr size_t kFieldWidth = 27 - 15;
  const std::string level = std::to_string(DropInfo.securityLevel);
  std::string field = "Sec(" + std::to_string(securityChange) + ")=" + level;
  return field.size() <= kFieldWidth ? field : "Sec=" + level;
}

void PutCounterRow(int64_t securityChange) {
  const uint8_t attr = StatusAttribute();
  const int row = kStatusBottom;
  PutStatusText(row, 1, DropInfo.ansiTerminal == -1 ? "G" : "A", attr);
  PutStatusText(row, 3, "(" + DropInfo.lastCallDate + ")  ", attr);
  PutStatusText(row, 15, SecurityField(securityChange), attr);
  PutStatusText(row, 27,
                "Times On=" + TimesOnText(DropInfo.timesOn) + "  Up:Dn=" +
                    std::to_string(DropInfo.uploads) + ":" + std::to_string(DropInfo.downloads),
                attr);
  PutStatusText(row, 60, "HOME=Help", attr);
  PutMinutes(row, DropInfo.timeLeft);
  PutStatusText(row, 75, LeftText(CurrentTimeText(), 5), attr); // HH:MM
}

} // namespace

void UpdateTimeCounters() {
  int now = CurrentMinuteOfDay();
  DropInfo.minutesInDoor = ToInt16(MinutesSince(DropInfo.doorStartMinute, now));
  DropInfo.minutesUsed = ToInt16(MinutesSince(DropInfo.logonMinute, now));
  int64_t left = int64_t{DropInfo.minutesLeft} - DropInfo.timeAdjust - DropInfo.minutesInDoor;
  DropInfo.timeLeft = ToInt16(left < 1 ? 0 : left);
}

bool PcboardCall() { return DropFileKind == kDropPcboardSys || DropFileKind == kDropUsersSys; }

void DrawStatusLine() {
  UpdateTimeCounters();
  const int64_t securityChange = SecurityChange();
  if (DropInfo.localDisplay != -1)
    return;
  BeginStatusRows();
  statusHelpShown = 0;
  PutIdentityRow();
  PutCounterRow(securityChange);
  EndStatusRows();
}
