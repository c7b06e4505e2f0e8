// Small text services of the door routines: DOS upper case and blank trimming.
#pragma once
#include <string>

// Upper case as DOS made it: only the letters a to z change.
inline void UpperCaseAscii(std::string &text) {
  for (char &c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
}

inline std::string UpperCasedAscii(std::string text) {
  UpperCaseAscii(text);
  return text;
}

// Blanks (code 32) off both ends; other white space is part of the text.
inline void TrimBlanks(std::string &text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, first);
}
