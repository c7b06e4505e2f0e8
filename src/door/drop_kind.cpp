#include "door/drop_kind.h"

#include "door/config_file.h"
#include "door/hatchway.h"
#include "door/startup_screens.h"
#include "display/display.h"
#include "door/local_screen.h"
#include "dropfile/getsys.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "state/state.h"

#include <array>

namespace {

[[noreturn]] void StopUnreadableDropFile(int16_t readerCode, std::string cause, std::string file) {
  if (startupLookOnly == 0)
    ShowStopMessage("Error reading System File!!");
  ThrowDoorError(platform::kFileNotFound, readerCode, std::move(cause), std::move(file));
}

// The file must open, and once read must have held something: a file with nothing in it (the
// BBS rewriting it) ends the call as a missing one does, before anything could be written back.
void CheckAndRead(std::string &path, int16_t readerCode, void (*reader)()) {
  CheckDropFile(path, readerCode);
  try {
    reader();
  } catch (const EmptyDropFile &empty) {
    StopUnreadableDropFile(readerCode, empty.cause, empty.file);
  }
}

// A USERINFO.DAT call is read on top of the DOOR.SYS in the same directory.
void ReadDoorSysBeside() {
  std::string configured = dropFilePath;
  dropFilePath = LeftText(configured, configured.size() - 12) + "DOOR.SYS";
  CheckAndRead(dropFilePath, 30, ReadDoorSys);
  dropFilePath = configured;
}

// Tried in this order; the first row whose test holds wins.
constexpr std::array<DropKindRow, 10> kDropKinds = {{
    {"PCBOARD.SYS", false, 50, nullptr, ReadPcboardSys},
    {"USERS.SYS", false, 0, nullptr, ReadUsersSys},
    {"DOOR.SYS", false, 30, nullptr, ReadDoorSys},
    {"CALLINFO.BBS", false, 20, nullptr, ReadCallinfo},
    {"DORINFO", true, 40, nullptr, ReadDorinfo},
    {"SFDOORS.DAT", false, 120, nullptr, ReadSfdoors},
    {"USERINFO.DAT", false, 75, ReadDoorSysBeside, ReadUserinfo},
    {"GTUSER.BBS", false, 45, ReadGtuserLines, ReadGtuser},
    {"TRIBBS.SYS", false, 73, nullptr, ReadTribbs},
    {"DOOR32.SYS", false, 32, nullptr, ReadDoor32Sys},
}};

bool Matches(const DropKindRow &row, const std::string &path) {
  if (row.inLastTwelve)
    return RightText(path, 12).find(row.name) != std::string::npos;
  return path.size() >= row.name.size() &&
         std::string_view(path).substr(path.size() - row.name.size()) == row.name;
}

} // namespace

const DropKindRow *FindDropKind(const std::string &path) {
  for (const DropKindRow &row : kDropKinds)
    if (Matches(row, path))
      return &row;
  return nullptr;
}

void ReadDropFile() {
  const DropKindRow *row = FindDropKind(dropFilePath);
  if (!row)
    ShowConfigurationError();
  if (row->before)
    row->before();
  if (row->readerCode != 0)
    CheckAndRead(dropFilePath, row->readerCode, row->reader);
  else
    row->reader();
}

void CheckDropFile(std::string &path, int16_t &readerCode) {
  if (!FileOpensForReading(path))
    StopUnreadableDropFile(readerCode, "drop file " + path + " cannot be read: " +
                                           platform::WhyCannotRead(path),
                           platform::ResolveDosPath(path));
}
