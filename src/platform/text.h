// Plain text and number helpers every layer uses: pieces of texts, blanks, upper case, the
// numeric value of a text and the two ways a number is written. Outside namespace platform, as
// the string functions of the language the framework was written in were: they are everywhere.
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

// Digits with a "-" when negative; the signed-blank form puts one blank before 0 or more.
std::string PlainNumber(int64_t value);
std::string SignedBlankNumber(int64_t value);
