/*
 * Turns the text of drop-file fields into limited numbers, flags and times, and back into text for
 * the write-back. A number that does not fit leaves its text in DropInfo.oversizeNumbers under the
 * field's name, where the write-back looks for it. The logon and port rules work on DropInfo
 * directly, so portName must be set before the port rule runs.
 */
#include "dropfile/drop_rules.h"

#include "dropfile/clock_text.h"
#include "dropfile/drop_info.h"
#include "platform/text.h"

#include <algorithm>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Notes or forgets the text of a field whose value had to be held at the field's limits.
void NoteOversize(const std::string &field, std::string_view text, int64_t value,
                  int64_t stored) {
  // A value that fits erases the note, or a text from an earlier read of the field could come
  // back.
  if (value == stored)
    DropInfo.oversizeNumbers.erase(field);
  else
    DropInfo.oversizeNumbers[field] = OversizeNumber{StripBlanks(text), stored};
}

const OversizeNumber *KeptOversize(const std::string &field, int64_t value) {
  auto it = DropInfo.oversizeNumbers.find(field);
  // The value must still be the one stored: 40000 held at 32767 goes back as 40000, but once the
  // field is changed to 5 it goes back as 5.
  if (it == DropInfo.oversizeNumbers.end() || it->second.value != value)
    return nullptr;
  return &it->second;
}

} // namespace

bool IsDigitsOnly(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

int16_t ReadInt16Field(std::string_view text, const std::string &field) {
  int64_t value = NumberOf(text);
  int16_t stored = Saturate16(value);
  NoteOversize(field, text, value, stored);
  return stored;
}

int32_t ReadInt32Field(std::string_view text, const std::string &field) {
  int64_t value = NumberOf(text);
  int32_t stored = Saturate32(value);
  NoteOversize(field, text, value, stored);
  return stored;
}

std::string PlainField(const std::string &field, int64_t value) {
  const OversizeNumber *kept = KeptOversize(field, value);
  return kept ? kept->text : PlainNumber(value);
}

std::string SignedBlankField(const std::string &field, int64_t value) {
  const OversizeNumber *kept = KeptOversize(field, value);
  return kept ? kept->text : SignedBlankNumber(value);
}

int16_t YesFlag(std::string_view text) { return text == "Y" ? -1 : 0; }

std::string YesNo(int16_t flag) { return flag != 0 ? "Y" : "N"; }

int16_t LogonMinuteOf(std::string_view time) {
  return Saturate16(60 * NumberOf(LeftText(time, 2)) + NumberOf(RightText(time, 2)));
}

void SetLogonTimeToNow() {
  // Cut to HH:MM first, because LogonMinuteOf takes the last two characters and would count the
  // seconds as minutes.
  DropInfo.logonTime = LeftText(CurrentTimeText(), 5);
  DropInfo.logonMinute = LogonMinuteOf(DropInfo.logonTime);
}

bool ApplyPortRule() {
  const std::string &name = DropInfo.portName;
  // A BBS that writes the bare port number ("1") means that port, not a local call.
  int64_t port = IsDigitsOnly(name) ? NumberOf(name) : NumberOf(MidText(name, 4));
  // COM4: gives 4; COM16: gives 16 and, like a name with no number, makes the call local.
  if (port >= 1 && port <= 15) {
    DropInfo.portNumber = static_cast<int16_t>(port);
    return true;
  }
  DropInfo.portNumber = 0;
  DropInfo.localMode = 1;
  DropInfo.baudRate = "LOCAL";
  return false;
}
