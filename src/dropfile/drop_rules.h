// Rules every drop-file format shares: pieces of texts, the numeric value of a text and the two
// ways a number is written, "Y" flags, the logon minute and the port rule.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---- Texts ----------------------------------------------------------------------------------
std::string StripBlanks(std::string_view text); // leading and trailing blanks
std::string StripLeadingBlanks(std::string_view text);
std::string StripTrailingBlanks(std::string_view text);
std::string UpperCase(std::string_view text); // only a to z change
// Pieces that never reach outside the text: the first n characters, the last n, and n from the
// 1-based position `start` (to the end when n is left out).
std::string LeftText(std::string_view text, size_t n);
std::string RightText(std::string_view text, size_t n);
std::string MidText(std::string_view text, size_t start, size_t n = std::string_view::npos);

// ---- Numbers --------------------------------------------------------------------------------
// The value of a text's leading number: blanks before it skipped, an optional sign, digits and
// an optional fraction; anything else ends it; no number gives 0. Rounded half to even, and
// held at the int64 range when the digits go past it.
int64_t NumberOf(std::string_view text);
int16_t Saturate16(int64_t value);
int32_t Saturate32(int64_t value);

// Number fields of a drop file. The value is held at the field's limits; a text that did not fit
// is noted under the field's name, so that the write-back can give it back unchanged.
int16_t ReadInt16Field(std::string_view text, const std::string &field);
int32_t ReadInt32Field(std::string_view text, const std::string &field);

// Digits with a "-" when negative; the signed-blank form puts one blank before 0 or more.
std::string PlainNumber(int64_t value);
std::string SignedBlankNumber(int64_t value);
// The write-back of a number field: the text as read when it did not fit and the field still
// holds the value it was given then; otherwise the number in its form.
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
