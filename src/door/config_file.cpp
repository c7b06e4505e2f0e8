#include "door/config_file.h"

#include "door/drop_kind.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "state/state.h"


namespace {

// Location of the configuration step of start-up in the error log.
constexpr int16_t kConfigLocation = 6;

// The file stays open between start-up and the application; the open-file registry lets the end
// of call close it with everything else.
platform::SharedFile &ConfigFile() {
  static platform::SharedFile file;
  return file;
}

std::string ReadRequiredLine() {
  std::string line;
  if (!ReadConfigLine(line))
    ThrowDoorError(platform::kInputPastEnd, kConfigLocation,
                   "configuration file " + ConfigFile().Path() + " ends before line 4",
                   ConfigFile().Path());
  return line;
}

// Line 5 or 6 of a GTUSER.BBS configuration, or the field as it was when the file has ended.
int16_t OptionalNumberLine(int16_t current, std::string *text) {
  std::string line;
  if (ReadConfigLine(line)) {
    current = Saturate16(NumberOf(line));
    if (text)
      *text = StripBlanks(line);
  }
  return current < 1 ? int16_t{1} : current;
}

// Line 1 upper-cased, as the door takes it, and as the sysop wrote it; each token is found in
// the upper-cased text and replaced at the same place in both.
struct DropPathForms {
  std::string upper;
  std::string written;
};

DropPathForms ExpandDropPath(std::string_view line) {
  DropPathForms forms;
  forms.written = StripBlanks(line);
  forms.upper = UpperCase(forms.written);
  for (std::string_view name : kDropPathTokens) {
    const std::string token = "%" + std::string(name) + "%";
    const size_t at = forms.upper.find(token);
    if (at == std::string::npos)
      continue;
    const std::string value = platform::GetEnv(std::string(name));
    forms.upper.replace(at, token.size(), value);
    forms.written.replace(at, token.size(), value);
  }
  return forms;
}

} // namespace

void OpenConfigFile(const std::string &path) {
  ConfigFile() = platform::SharedFile(path, platform::OpenMode::Read, kConfigLocation);
}

bool ReadConfigLine(std::string &line) {
  platform::SharedFile &file = ConfigFile();
  return file.IsOpen() && file.ReadLine(line);
}

void CloseConfigFile() { ConfigFile().Close(); }

std::string DropPathFromLine(std::string_view line) { return ExpandDropPath(line).upper; }

int FrameworkLineCount(std::string_view firstLine) {
  const DropKindRow *kind = FindDropKind(DropPathFromLine(firstLine));
  return kind != nullptr && kind->before == ReadGtuserLines ? 6 : 4;
}

void ReadFrameworkLines() {
  const DropPathForms drop = ExpandDropPath(ReadRequiredLine());
  dropFilePath = drop.upper;
  // A Linux BBS writes its paths in lower case: tried as written, they spare the walk.
  platform::NoteNameAsWritten(drop.written);
  bbsName = StripBlanks(ReadRequiredLine());
  sysopFirstName = StripBlanks(ReadRequiredLine());
  sysopLastName = StripBlanks(ReadRequiredLine());
  sysopFullName = sysopFirstName + " " + sysopLastName;
}

void ReadGtuserLines() {
  DropInfo.portNumber = OptionalNumberLine(DropInfo.portNumber, &DropInfo.portName);
  DropInfo.nodeNumber = OptionalNumberLine(DropInfo.nodeNumber, nullptr);
}
