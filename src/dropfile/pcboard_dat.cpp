// PCBOARD.DAT: the BBS's main configuration, 119 text lines; the door takes the user file, the
// caller log, the sysop flag rule and record locking from it.
#include "dropfile/getsys.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>

namespace {

constexpr int kPcboardDatLines = 119;

std::string PcboardDatPath() {
  std::string path = platform::GetEnv("PCBDAT");
  if (!path.empty())
    return path;
  if (DropFileKind == kDropUsersSys)
    return LeftText(dropFilePath, dropFilePath.size() - std::min<size_t>(9, dropFilePath.size())) +
           "PCBOARD.DAT";
  std::string sys = StripBlanks(dropFilePath);
  return LeftText(sys, sys.size() - std::min<size_t>(3, sys.size())) + "DAT";
}

} // namespace

void ReadPcboardDat() {
  std::string path = PcboardDatPath();
  platform::SharedFile file(path, platform::OpenMode::Read, 2);
  std::string line78, line90, line;
  for (int number = 1; number <= kPcboardDatLines; ++number) {
    if (!file.ReadLine(line))
      ThrowDoorError(platform::kInputPastEnd, 2,
                     "PCBOARD.DAT " + file.Path() + " ends after line " +
                         std::to_string(number - 1) + " of " + std::to_string(kPcboardDatLines),
                     file.Path());
    switch (number) {
    case 29: // full name of the user file
      DropInfo.usersFilePath = line;
      break;
    case 30: // base name of the caller log
      DropInfo.callerLogPath = line;
      break;
    case 78: // -1: the sysop flag is on unless PCBOARD.SYS says otherwise
      line78 = line;
      break;
    case 90: // -1: record locking
      line90 = line;
      break;
    default: // 31, 41, 47 and 119 are read and not used, as are the rest
      break;
    }
  }
  file.Close();
  if (DropInfo.pcbSysopFlag.empty() && NumberOf(line78) == -1)
    DropInfo.pcbSysopFlag = "X";
  DropInfo.recordLocking = line90 == "-1" ? -1 : 0;
}
