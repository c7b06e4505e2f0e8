// --check: every field of the caller record with its value, and how it came to be.
#include "door/call_check.h"

#include "dropfile/drop_info.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
#include <array>
#include <variant>

namespace {

using Member = std::variant<std::string DropInfoRecord::*, int16_t DropInfoRecord::*,
                            int32_t DropInfoRecord::*>;
// Ties a field's printed name to its place in the record. The name is also a key: oversizeNumbers,
// kLocalDefaults, DerivedNote and the hiding of the password all go by it. A name changed here
// alone still compiles, but the field loses its note, and the password would be printed.
struct FieldRow {
  const char *name;
  Member member;
};

using R = DropInfoRecord;
// The report lists the fields in this order, and only those that have a row: a field added to
// DropInfoRecord stays out of it until it gets one here. A field of a type other than the three in
// Member needs that type added there first.
const std::array kFields = {
    // caller identity and account
    FieldRow{"userName", &R::userName}, FieldRow{"firstName", &R::firstName},
    FieldRow{"lastName", &R::lastName}, FieldRow{"alias", &R::alias}, FieldRow{"city", &R::city},
    FieldRow{"homePhone", &R::homePhone}, FieldRow{"dataPhone", &R::dataPhone},
    FieldRow{"password", &R::password}, FieldRow{"birthDate", &R::birthDate},
    FieldRow{"userComment", &R::userComment}, FieldRow{"recordNumber", &R::recordNumber},
    FieldRow{"securityLevel", &R::securityLevel}, FieldRow{"timesOn", &R::timesOn},
    FieldRow{"lastCallDate", &R::lastCallDate}, FieldRow{"expertMode", &R::expertMode},
    FieldRow{"protocol", &R::protocol}, FieldRow{"pageLength", &R::pageLength},
    FieldRow{"expirationDate", &R::expirationDate},
    FieldRow{"conferencesJoined", &R::conferencesJoined}, FieldRow{"conference", &R::conference},
    FieldRow{"lastScanDate", &R::lastScanDate}, FieldRow{"uploads", &R::uploads},
    FieldRow{"downloads", &R::downloads}, FieldRow{"uploadK", &R::uploadK},
    FieldRow{"downloadK", &R::downloadK}, FieldRow{"downloadKToday", &R::downloadKToday},
    FieldRow{"downloadKLimit", &R::downloadKLimit}, FieldRow{"filesToday", &R::filesToday},
    FieldRow{"filesPerDay", &R::filesPerDay}, FieldRow{"doorsOpened", &R::doorsOpened},
    FieldRow{"messagesLeft", &R::messagesLeft}, FieldRow{"defaultColor", &R::defaultColor},
    FieldRow{"timeCredits", &R::timeCredits},
    // connection and local screen
    FieldRow{"portName", &R::portName}, FieldRow{"portNumber", &R::portNumber},
    FieldRow{"baudRate", &R::baudRate}, FieldRow{"lockedRate", &R::lockedRate},
    FieldRow{"nodeNumber", &R::nodeNumber}, FieldRow{"localMode", &R::localMode},
    FieldRow{"errorCorrecting", &R::errorCorrecting}, FieldRow{"localDisplay", &R::localDisplay},
    FieldRow{"printerOn", &R::printerOn}, FieldRow{"pageBell", &R::pageBell},
    FieldRow{"callerAlarm", &R::callerAlarm}, FieldRow{"graphicsText", &R::graphicsText},
    FieldRow{"graphicsMode", &R::graphicsMode}, FieldRow{"ansiTerminal", &R::ansiTerminal},
    // time of the call
    FieldRow{"minutesLeft", &R::minutesLeft}, FieldRow{"logonTime", &R::logonTime},
    FieldRow{"logonMinute", &R::logonMinute}, FieldRow{"minutesUsed", &R::minutesUsed},
    FieldRow{"timeLeft", &R::timeLeft}, FieldRow{"minutesInDoor", &R::minutesInDoor},
    FieldRow{"doorStartMinute", &R::doorStartMinute}, FieldRow{"timeAdjust", &R::timeAdjust},
    FieldRow{"timeAllowed", &R::timeAllowed},
    FieldRow{"downloadBytesAllowed", &R::downloadBytesAllowed},
    // kept so that the write-back gives back what the door does not interpret
    FieldRow{"doorSysBaud", &R::doorSysBaud}, FieldRow{"dataBits", &R::dataBits},
    FieldRow{"secondsLeftText", &R::secondsLeftText}, FieldRow{"mainDir", &R::mainDir},
    FieldRow{"genDir", &R::genDir}, FieldRow{"sysopNameText", &R::sysopNameText},
    FieldRow{"eventTime", &R::eventTime}, FieldRow{"ngAnsi", &R::ngAnsi},
    FieldRow{"recordLockingText", &R::recordLockingText},
    FieldRow{"recordLocking", &R::recordLocking}, FieldRow{"lastCallTime", &R::lastCallTime},
    FieldRow{"dropBbsName", &R::dropBbsName}, FieldRow{"dropSysopFirst", &R::dropSysopFirst},
    FieldRow{"dropSysopLast", &R::dropSysopLast},
    FieldRow{"dorinfoBaudLine", &R::dorinfoBaudLine},
    FieldRow{"optionalLastLine", &R::optionalLastLine},
    FieldRow{"tribbsLine15", &R::tribbsLine15}, FieldRow{"pcbSysopFlag", &R::pcbSysopFlag},
    FieldRow{"pcbNodeChat", &R::pcbNodeChat}, FieldRow{"pcbLanguage", &R::pcbLanguage},
    FieldRow{"usersFilePath", &R::usersFilePath}, FieldRow{"callerLogPath", &R::callerLogPath},
    FieldRow{"commType", &R::commType}, FieldRow{"commHandleText", &R::commHandleText},
    FieldRow{"bbsSoftware", &R::bbsSoftware},
};

// The fields a LOCAL run takes from start-up's defaults rather than from any file.
constexpr std::array<std::string_view, 15> kLocalDefaults = {
    "userName",   "firstName",    "minutesLeft",  "timesOn",       "portNumber",
    "nodeNumber", "localMode",    "localDisplay", "ansiTerminal",  "graphicsMode",
    "logonTime",  "logonMinute",  "lastCallDate", "baudRate",      "lockedRate"};

// Reads the global DropInfo through the row's member pointer. Strings are quoted, so that an empty
// one shows as "" and blanks at either end can be seen, and converted from CP437 for a UTF-8
// terminal. Numbers go through PlainNumber.
std::string ValueText(const Member &member) {
  return std::visit(
      [](auto pointer) -> std::string {
        // A reference, so its type is a const reference to the field's type; decay_t takes that
        // off, and without it the comparison with std::string would fail for every field. The if
        // constexpr is needed as well: the lambda is compiled once per member type, and a plain if
        // would have to compile both branches for each.
        const auto &value = DropInfo.*pointer;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
          return "\"" + platform::Cp437ToUtf8(value) + "\"";
        else
          return PlainNumber(value);
      },
      member);
}

// Gives the number as the file wrote it, for a field whose value had to be held at its limit;
// empty when the field has no entry. The text comes from the file, so it is converted from CP437
// like the string values.
std::string OversizeNote(const std::string &name) {
  auto it = DropInfo.oversizeNumbers.find(name);
  if (it == DropInfo.oversizeNumbers.end())
    return {};
  return "held at the field's limit: the file says " + platform::Cp437ToUtf8(it->second.text);
}

// How a field came to be, where start-up did more than copy it from the file.
std::string DerivedNote(const CallCheck &check, std::string_view name) {
  // A LOCAL run is settled here and reaches none of the tests below: minutesLeft gets "local
  // default", while timeLeft, which is not in the list, gets no note.
  if (check.items.localRun == 1)
    return std::find(kLocalDefaults.begin(), kLocalDefaults.end(), name) != kLocalDefaults.end()
               ? "local default"
               : "";
  // The note needs a name that was empty after the reader and is there now: "" and then "ANN"
  // gives it, "ANN" both times does not. Without recordComplete an empty firstNameRead could also
  // mean that the reader never finished.
  if (name == "firstName" && check.recordComplete && check.firstNameRead.empty() &&
      !DropInfo.firstName.empty())
    return "defaulted: the drop file gives none, so the part of userName before its first blank";
  // Noted only when the two differ: a reader's 0 against a final 1 ends in "the reader had set 0",
  // and 1 against 1 says nothing. recordComplete matters because readerLocalMode is 0 by default,
  // which would pass for a reader's value after a failed read.
  if (name == "localMode" && check.recordComplete && check.readerLocalMode != DropInfo.localMode)
    return "decided by baudRate (1 exactly when it is \"LOCAL\"); the reader had set " +
           std::to_string(check.readerLocalMode);
  // Both halves are needed: port 0 alone, with a baudRate other than "LOCAL", gets no note.
  if (name == "portNumber" && DropInfo.portNumber == 0 && DropInfo.baudRate == "LOCAL")
    return "clamped: the port names no COM 1 to 15, which makes the call local";
  if (name == "timeLeft" || name == "minutesInDoor" || name == "minutesUsed")
    return "computed as the status line does, at the start of the call";
  if (name == "doorStartMinute")
    return "now, the minute of the day the door starts";
  return {};
}

} // namespace

// The values come from the global DropInfo and only the notes use `check`, so this has to run
// after LookAtCall and before anything else changes the record. After a failed start-up the rows
// show the record as far as it was filled.
std::vector<FieldView> CallerRecordView(const CallCheck &check) {
  std::vector<FieldView> rows;
  for (const FieldRow &field : kFields) {
    FieldView row{field.name, ValueText(field.member), OversizeNote(field.name)};
    // ValueText has already put the password into the row; this replaces it with its length before
    // the row is handed out. The size counts bytes, which in CP437 is one for each character.
    if (row.name == "password")
      row.value = "(" + std::to_string(DropInfo.password.size()) + " characters, not shown)";
    // A field has room for one note, and the limit comes first: DerivedNote is asked only when
    // OversizeNote had nothing to say.
    if (row.note.empty())
      row.note = DerivedNote(check, row.name);
    rows.push_back(std::move(row));
  }
  return rows;
}
