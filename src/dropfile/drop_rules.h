// Rules every drop-file format shares: number fields held at their limits and given back as
// read, "Y" flags, the logon minute and the port rule. The plain text and number helpers they
// build on are in platform/text.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// ---- Numbers --------------------------------------------------------------------------------
bool IsDigitsOnly(std::string_view text); // at least one character, and only 0 to 9
// Number fields of a drop file. The value is held at the field's limits; a text that did not fit
// is noted under the field's name, so that the write-back can give it back unchanged.
int16_t ReadInt16Field(std::string_view text, const std::string &field);
int32_t ReadInt32Field(std::string_view text, const std::string &field);

// The write-back of a number field: the text as read when it did not fit and the field still
// holds the value it was given then; otherwise PlainNumber or SignedBlankNumber of the value.
std::string PlainField(const std::string &field, int64_t value);
std::string SignedBlankField(const std::string &field, int64_t value);

// ---- Flags and times ------------------------------------------------------------------------
int16_t YesFlag(std::string_view text); // -1 exactly when the text is "Y", else 0
std::string YesNo(int16_t flag);        // "Y" for any nonzero flag, else "N"
// Minutes since midnight of a text HH:MM: 60 x the number of its first two characters plus the
// number of its last two.
int16_t LogonMinuteOf(std::string_view time);
// logonTime becomes the current time's HH:MM and logonMinute follows from it.
void SetLogonTimeToNow();

// ---- Port -----------------------------------------------------------------------------------
// portNumber from portName: the number after its first three characters (COM1: gives 1), or the
// whole name when it is digits only ("1" is COM1). 1 to 15 is a real port (true); anything else
// makes the call local: portNumber 0, localMode 1, baudRate "LOCAL" (false).
bool ApplyPortRule();
