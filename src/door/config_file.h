// The door's configuration file: the framework's lines 1 to 4 (6 for GTUSER.BBS), then the
// application's own items, read from the same open file (ReadConfigLine in hatchway.h).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Opens the file for reading, shared; a file that cannot be opened is a fatal error.
void OpenConfigFile(const std::string &path);
// Lines 1 to 4 into dropFilePath, bbsName, sysopFirstName, sysopLastName and sysopFullName; a
// file that ends before line 4 is a fatal error (62, input past end).
void ReadFrameworkLines();
// GTUSER.BBS calls: line 5 the port, line 6 the node; a line the file lacks leaves the value as
// it was. Both end up at least 1.
void ReadGtuserLines();

// How many lines start-up reads for a configuration whose line 1 is `firstLine`: 6 when it
// names a GTUSER.BBS, else 4. The application's own items follow them.
int FrameworkLineCount(std::string_view firstLine);

// The environment variables line 1 may name as %NAME%, in the order they are replaced.
inline constexpr std::array<std::string_view, 4> kDropPathTokens = {"PCBDRIVE", "PCBDIR",
                                                                    "PCBNODE", "WCNODEID"};

// Line 1 as the drop-file path: trimmed, upper-cased, then %PCBDRIVE%, %PCBDIR%, %PCBNODE% and
// %WCNODEID% replaced in that order, each at its first occurrence only, by the environment
// variable's value exactly as it is held (an unset variable inserts nothing).
std::string DropPathFromLine(std::string_view line);
