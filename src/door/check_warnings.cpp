// --check: the traps sysops fall into, each a row: when it holds, and what it does to the call.
#include "door/call_check.h"

#include "door/config_file.h"
#include "door/drop_kind.h"
#include "dropfile/drop_info.h"
#include "dropfile/getsys.h"
#include "platform/cp437.h"
#include "platform/process.h"
#include "platform/text.h"
#include "state/state.h"

#include <array>
#include <cctype>

namespace {

bool Starts(const CallCheck &check) { return check.outcome == CheckOutcome::Starts; }

// /FD with a drop file that makes the call local (COM0:, port 0, a rate of 0 or LOCAL).
std::string LocalCallOnStandardIo(const CallCheck &check) {
  if (!Starts(check) || check.items.localRun == 1 || check.items.fossil == 0 ||
      DropInfo.localMode == 0)
    return {};
  return "the drop file makes this a local call (port \"" +
         platform::Cp437ToUtf8(DropInfo.portName) + "\", rate \"" +
         platform::Cp437ToUtf8(DropInfo.baudRate) +
         "\") although /FD is given: nothing is sent to standard output, so the caller sees "
         "nothing until the keyboard timeout ends the call";
}

// "LOCAL" inside a longer word among the options: every call with this line is a local run.
std::string LocalInsideAWord(const CallCheck &check) {
  if (check.items.localRun == 0)
    return {};
  std::string upper = UpperCase(check.tail);
  size_t blank = upper.find(' ');
  std::string rest = blank == std::string::npos ? "" : upper.substr(blank + 1);
  for (size_t at = rest.find("LOCAL"); at != std::string::npos; at = rest.find("LOCAL", at + 1)) {
    size_t from = rest.rfind(' ', at);
    from = from == std::string::npos ? 0 : from + 1;
    std::string word = rest.substr(from, rest.find(' ', at) - from);
    if (word != "LOCAL")
      return "the word \"" + platform::Cp437ToUtf8(word) +
             "\" contains LOCAL: every call started with this command line is a local run, "
             "and no drop file is read";
  }
  return {};
}

std::string NoTimeLeft(const CallCheck &check) {
  if (!Starts(check) || DropInfo.timeLeft >= 2)
    return {};
  return "the caller has " + std::to_string(DropInfo.timeLeft) +
         " minutes left: the call ends at once with \"Sorry, but your time has expired!\"";
}

bool PcboardKind(const CallCheck &check) {
  const DropKindRow *row = FindDropKind(dropFilePath);
  return check.items.localRun == 0 && row != nullptr &&
         (row->reader == ReadPcboardSys || row->reader == ReadUsersSys);
}

std::string PcboardWithoutDat(const CallCheck &check) {
  if (!check.fault || !PcboardKind(check))
    return {};
  std::string file = UpperCase(check.fault->file);
  if (file.size() < 4 || file.substr(file.size() - 4) != ".DAT")
    return {};
  return "a PCBoard drop file needs PCBoard's own PCBOARD.DAT (named by PCBDAT, else beside "
         "the drop file) and its user file; on any other BBS configure DOOR.SYS instead";
}

std::string DorinfoLetterNode(const CallCheck &) {
  const DropKindRow *row = FindDropKind(dropFilePath);
  if (row == nullptr || row->reader != ReadDorinfo)
    return {};
  std::string name = RightText(dropFilePath, 12);
  size_t at = name.find("DORINFO");
  char x = at + 7 < name.size() ? name[at + 7] : '.';
  if (!std::isalpha(static_cast<unsigned char>(x)))
    return {};
  return "DORINFO" + std::string(1, x) +
         ".DEF: the node is the digit after DORINFO, and a letter is none, so the node is 1";
}

// A %...% token of line 1 whose variable is not set inserts nothing; a second one stays as it is.
std::string TokenProblems(const CallCheck &check) {
  if (!check.line1)
    return {};
  std::string line = UpperCase(*check.line1), text;
  for (std::string_view name : kDropPathTokens) {
    std::string token = "%" + std::string(name) + "%";
    size_t at = line.find(token);
    if (at == std::string::npos)
      continue;
    if (!platform::HasEnv(std::string(name)))
      text += (text.empty() ? "" : "; ") + token + " is in line 1 but " + std::string(name) +
              " is not set, so it inserts nothing";
    if (line.find(token, at + 1) != std::string::npos)
      text += (text.empty() ? "" : "; ") + token +
              " is in line 1 twice: only the first is replaced, the second stays as written";
  }
  return text;
}

std::string StandardIoSilent(const CallCheck &check) {
  if (!Starts(check) || DropInfo.localMode != 0 || fossilMode != 1 || check.line.answers)
    return {};
  return "standard input and output of this check cannot carry a call: started like this, the "
         "door would show \"Fossil driver not initialized!\" and end";
}

// The check runs from a shell, not under the BBS, so the descriptor DOOR32.SYS names is not
// open in it: the line is described as the BBS would hand it, and is not looked at.
std::string Door32HandleNotOpen(const CallCheck &check) {
  if (check.unopenedHandle < 0)
    return {};
  return "DOOR32.SYS names descriptor " + std::to_string(check.unopenedHandle) +
         ", which is not open in this check, so the line was not looked at: under the BBS it "
         "must be open in the door, else " +
         (check.items.fossil == 1 ? "the call runs on standard input and output (/FD)"
                                  : "the call ends with error 68");
}

using WarningTest = std::string (*)(const CallCheck &);
constexpr std::array<WarningTest, 8> kWarnings = {
    LocalCallOnStandardIo, LocalInsideAWord,  NoTimeLeft,       PcboardWithoutDat,
    DorinfoLetterNode,     TokenProblems,     StandardIoSilent, Door32HandleNotOpen,
};

} // namespace

std::vector<std::string> CheckWarnings(const CallCheck &check) {
  std::vector<std::string> warnings;
  for (WarningTest test : kWarnings) {
    std::string text = test(check);
    if (!text.empty())
      warnings.push_back(std::move(text));
  }
  return warnings;
}
