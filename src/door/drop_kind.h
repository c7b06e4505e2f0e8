// Which drop file the call came with, decided on the end of dropFilePath, and its reading.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct DropKindRow {
  std::string_view name; // the file name dropFilePath ends with
  bool inLastTwelve;     // DORINFOx.DEF: "DORINFO" anywhere in the path's last 12 characters
  int16_t readerCode;    // CheckDropFile's code for the file; 0 when the reader checks itself
  void (*before)();      // what must be read first (nullptr: nothing)
  void (*reader)();
};

// The first row of the table whose test holds for `path`, or nullptr when none does.
const DropKindRow *FindDropKind(const std::string &path);
// Checks and reads the drop file named by dropFilePath; a path that names no known drop file
// shows the configuration error and ends the program with exit code 0.
void ReadDropFile();
