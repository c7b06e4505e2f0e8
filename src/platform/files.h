// Files as DOS gave them: shared opens, whole-file locks, DOS names, error numbers.
#pragma once
#include "hatchway/shared_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// errno to the table: ENOENT 53 (76 when a directory on the way is missing), ENOSPC/EFBIG 61,
// EACCES/EPERM 70, ENOTDIR 76, EISDIR 75, anything else 57.
int16_t ErrorNumberFromErrno(int err, bool directoryMissing = false);

// A DOS name as the Linux path it stands for: "\" is a separator; "C:" is the directory named by
// HATCHWAY_DRIVE_C when set, else dropped; where the path does not exist as written it is looked
// up component by component without regard to case (an exact match wins); a missing last part
// keeps its name as written, inside directories found that way. Never cut short.
std::string ResolveDosPath(std::string_view dosName);
// The sysop's own spelling of a name that the door upper-cases (line 1 of the configuration):
// where the upper-cased name does not exist as written but this spelling of it does, it is taken
// before any walk of the directories.
void NoteNameAsWritten(std::string_view dosName);
// True when the directory the resolved path would live in exists.
bool ParentDirectoryExists(const std::string &path);

// Closes every SharedFile still open (the end of the call does this first).
void CloseAllFiles();
size_t OpenFileCount();

// DOS-style services on DOS names.
bool PathExists(const std::string &dosName);          // files and directories
bool CanOpenForReading(const std::string &dosName);   // a regular file that opens
// Why a name is no regular file that opens for reading (the system's reason, or "not a regular
// file"); "" when it is one.
std::string WhyCannotRead(const std::string &dosName);
std::optional<int64_t> FileSize(const std::string &dosName);
// Deletes a file; false with errno when it could not be deleted (ENOENT when gone).
bool DeleteFile(const std::string &dosName);

// Replaces a text file's whole content without ever cutting it first. A new file, unnamed until
// it is complete, then named after the file's own pattern and renamed over it at once (symbolic
// links followed; the old mode and, where permitted, owner and group kept). Only where the
// directory refuses the new file or the rename by permission is the file rewritten in place: one
// write at offset 0, the cut to the new length, the sync. Every other failure is DoorError by its
// errno, with the old file untouched and nothing left beside it. See platform/file_replace.h.
void ReplaceFileContents(const std::string &dosName, std::string_view contents, int16_t location);

// For the platform's own file routines: the fatal error an errno gives for `what` on `path` (76
// when a directory on the way is missing), and a write of every byte (61 when none is taken).
[[noreturn]] void ThrowFileError(int err, const std::string &path, int16_t location,
                                 const char *what);
void WriteAllBytes(int fd, std::string_view bytes, const std::string &path, int16_t location);

} // namespace platform
