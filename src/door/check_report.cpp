// --check: the report for a person, section by section, in the order start-up works.
#include "door/call_check.h"

#include "display/error_handler.h"
#include "door/config_file.h"
#include "door/drop_kind.h"
#include "door/supervision.h"
#include "dropfile/drop_info.h"
#include "dropfile/getsys.h"
#include "dropfile/line_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "state/state.h"

#include <iomanip>

namespace {

// Bold headings, yellow warnings, red and green results; nothing when not on a terminal.
struct Paint {
  bool on;
  // The code is the number part of a terminal colour sequence: "1;31" puts ESC[1;31m before the
  // text and ESC[0m after it, so the colour never runs on into the next output.
  std::string operator()(const std::string &text, const char *code) const {
    return on ? std::string("\x1b[") + code + "m" + text + "\x1b[0m" : text;
  }
};
constexpr const char *kBold = "1", *kYellow = "1;33", *kRed = "1;31", *kGreen = "1;32";

// The quotes make an empty value or stray blanks visible in the report; the door's texts are held
// in code page 437 and have to be converted for a UTF-8 terminal.
std::string Text(const std::string &cp437) { return "\"" + platform::Cp437ToUtf8(cp437) + "\""; }

void Item(std::ostream &out, const std::string &label, const std::string &value) {
  // setw holds for the next output only, so the label is padded to 22 columns and the value is
  // not. A label of 22 characters or more would run straight into its value.
  out << "  " << std::left << std::setw(22) << label << value << "\n";
}

// Shows the path the DOS name resolves to, so that the sysop sees which file is meant on disk; a
// missing file still gives its path, with a remark.
std::string Found(const std::string &dosName) {
  std::string path = platform::ResolveDosPath(dosName);
  return platform::PathExists(dosName) ? path : path + " (no such file)";
}

void CommandLineSection(const CallCheck &check, std::ostream &out, const Paint &paint) {
  out << paint("Command line", kBold) << "  " << Text(check.tail) << "\n";
  if (check.items.localRun == 1) {
    Item(out, "run", "LOCAL: no configuration file, no drop file, no line");
    return;
  }
  Item(out, "configuration file",
       check.items.configPath.empty() ? "(none named)" : Text(check.items.configPath));
  const bool door32 = DropFileKind == kDropDoor32; // its comm type and handle name the line
  // /FD and DOOR32.SYS are independent of each other, hence four texts: with /FD the standard
  // streams are the fallback for a DOOR32.SYS that names no line, without it the drop file alone
  // decides.
  Item(out, "line option",
       check.items.fossil == 1
           ? (door32 ? "/FD: the BBS's standard input and output, unless DOOR32.SYS names a line"
                     : "/FD: the BBS's standard input and output")
           : (door32 ? "none: the line DOOR32.SYS names" : "none: a serial device"));
  if (check.items.irqOption == 1)
    Item(out, "interrupt line", std::to_string(check.items.irqNumber) + " (no meaning on Linux)");
}

void DropFileFound(std::ostream &out) {
  // The kind follows from the path's name alone, so it is known even when the file does not exist.
  // Without a row there is no format to compare with, and the line counts below are left out.
  const DropKindRow *row = FindDropKind(dropFilePath);
  Item(out, "drop file found", Found(dropFilePath));
  if (row == nullptr) {
    Item(out, "kind", "none: the path ends in no drop-file name the door knows");
    return;
  }
  // For a row with inLastTwelve the table's name is only the start of the file name; "x.DEF"
  // stands for the varying character and the ending.
  Item(out, "kind", std::string(row->name) + (row->inLastTwelve ? "x.DEF" : "") +
                        " (DropFileKind " + std::to_string(DropFileKind) + ")");
  for (const DropLinesSeen &seen : DropLinesRead()) {
    std::string text = std::to_string(seen.count) + " of the format's " +
                       std::to_string(seen.formatLines) + " lines read from " + seen.path;
    if (seen.count < seen.formatLines)
      text += "; the fields of lines " + std::to_string(seen.count + 1) + " to " +
              std::to_string(seen.formatLines) + " are empty or 0";
    Item(out, "lines", text);
  }
}

void ConfigurationSection(const CallCheck &check, std::ostream &out, const Paint &paint) {
  // No configuration file is used in these cases, so even the heading is left out.
  if (check.items.localRun == 1 || check.items.configPath.empty())
    return;
  out << "\n" << paint("Configuration", kBold) << "  " << Found(check.items.configPath) << "\n";
  // line1 is unset when the check did not get as far as reading it; this return has to stay ahead
  // of the dereference below, and the globals shown after it would hold nothing from the file.
  if (!check.line1) {
    Item(out, "line 1", "(not read)");
    return;
  }
  Item(out, "line 1 as written", Text(*check.line1));
  // The same line after trimming, upper-casing and replacing the %NAME% tokens; the pair shows
  // what the expansion did.
  Item(out, "line 1 expanded", Text(dropFilePath));
  DropFileFound(out);
  Item(out, "line 2 BBS name", Text(bbsName));
  Item(out, "line 3 sysop first", Text(sysopFirstName));
  Item(out, "line 4 sysop last", Text(sysopLastName));
  const DropKindRow *row = FindDropKind(dropFilePath);
  if (row != nullptr && row->before == ReadGtuserLines) {
    Item(out, "line 5 port", Text(DropInfo.portName) + ": COM" +
                                 std::to_string(DropInfo.portNumber) + " (at least 1)");
    Item(out, "line 6 node", std::to_string(DropInfo.nodeNumber) + " (at least 1)");
  }
}

void RecordSection(const CallCheck &check, std::ostream &out, const Paint &paint) {
  out << "\n" << paint("Caller record", kBold) << "\n";
  for (const FieldView &field : CallerRecordView(check))
    Item(out, field.name, field.note.empty() ? field.value : field.value + "  [" + field.note + "]");
}

void LineSection(const CallCheck &check, std::ostream &out, const Paint &paint) {
  out << "\n" << paint("How the call reaches the caller", kBold) << "  " << check.line.kind
      << "\n";
  for (const std::string &detail : check.line.details)
    out << "  " << detail << "\n";
  out << "\n" << paint("Time limits", kBold) << "\n";
  Item(out, "time left", std::to_string(DropInfo.timeLeft) +
                             " minutes (the drop file's minutes, less the sysop's changes and "
                             "the minutes in the door); the call ends below 2");
  // Shows the timeout in effect rather than the raw setting, which may be below 60 and then does
  // not count.
  Item(out, "keyboard inactivity",
       std::to_string(EffectiveKeyboardTimeout()) +
           " seconds without a key ends the call (a setting below 60 is taken as 300)");
  // A local call has no port to reset.
  if (DropInfo.localMode == 0)
    Item(out, "port reset", "after 50 to 55 and 110 to 115 seconds without a key");
}

// Three outcomes print their text and return; Fatal leaves the switch for the error details below.
// A new outcome without its own case would land there too.
void ResultSection(const CallCheck &check, std::ostream &out, const Paint &paint) {
  out << "\n";
  switch (check.outcome) {
  case CheckOutcome::Starts:
    out << paint("The call would start.", kGreen) << "\n";
    return;
  case CheckOutcome::Refused:
    out << paint("The call would not start:", kRed)
        << " start-up shows this on the local screen and ends with exit code 0, nothing "
           "logged:\n";
    for (const std::string &line : check.refusal)
      out << "  " << Text(line) << "\n";
    return;
  case CheckOutcome::SilentEnd:
    out << paint("The call would not start:", kRed)
        << " the drop file's connect rate is blank, and the door ends at once without a word "
           "(exit code 0)\n";
    return;
  case CheckOutcome::Fatal:
    break;
  }
  // The Fatal outcome must come with a fault, since it is dereferenced without a test.
  const TrappedFault &fault = *check.fault;
  out << paint("The call would not start: a fatal error.", kRed) << "\n";
  Item(out, "error", std::to_string(fault.number) + " " + ErrorMessage(fault.number) +
                         ", in line " + std::to_string(fault.location));
  Item(out, "file", fault.file.empty() ? "(none)" : fault.file);
  Item(out, "cause", platform::Cp437ToUtf8(fault.cause));
  std::string logLine = HandlerLogLine(fault.number, fault.location);
  // Item ends the line itself, so the last two characters of the log text are cut off; the text
  // must be at least that long.
  Item(out, "HATCHWAY.ERR line", logLine.substr(0, logLine.size() - 2));
}

} // namespace

// Besides the check, the sections read globals such as dropFilePath, bbsName and DropInfo, so the
// check must have filled these before the report is written. Sections whose data was not reached
// are skipped, while the command line and the result are shown for every outcome.
void WriteCheckReport(const CallCheck &check, std::ostream &out, bool colour) {
  const Paint paint{colour};
  CommandLineSection(check, out, paint);
  ConfigurationSection(check, out, paint);
  // A record that was only partly read would show leftover fields as if they were the caller's.
  if (check.recordComplete)
    RecordSection(check, out, paint);
  // An empty kind means that no line was determined for this call.
  if (!check.line.kind.empty())
    LineSection(check, out, paint);
  // Collected before anything is printed, so that the heading appears only when there is something
  // under it.
  std::vector<std::string> warnings = CheckWarnings(check);
  if (!warnings.empty()) {
    out << "\n" << paint("Warnings", kYellow) << "\n";
    for (const std::string &warning : warnings)
      out << "  " << paint("!", kYellow) << " " << warning << "\n";
  }
  ResultSection(check, out, paint);
}
