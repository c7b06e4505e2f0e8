// Files as DOS gave them: shared opens, whole-file locks, DOS names, error numbers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Error numbers of the framework's table.
enum ErrorNumber : int16_t {
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// errno to the table: ENOENT 53 (76 when a directory on the way is missing), ENOSPC/EFBIG 61,
// EACCES/EPERM 70, ENOTDIR 76, EISDIR 75, anything else 57.
int16_t ErrorNumberFromErrno(int err, bool directoryMissing = false);

// A DOS name as the Linux path it stands for: "\" is a separator; "C:" is the directory named by
// HATCHWAY_DRIVE_C when set, else dropped; where the path does not exist as written it is looked
// up component by component without regard to case (an exact match wins); a missing last part
// keeps its name as written, inside directories found that way. Never cut short.
std::string ResolveDosPath(std::string_view dosName);
// True when the directory the resolved path would live in exists.
bool ParentDirectoryExists(const std::string &path);

enum class OpenMode : uint8_t {
  Read,      // existing file, reading
  Write,     // created or truncated, writing
  Append,    // created when missing, every write at the end (O_APPEND)
  ReadWrite, // existing file, reading and writing in place (binary records)
};

// An open file, shared with other programs, closed when it goes out of scope. Every open file is
// in a registry so that the end of the call can close them all. Failures throw DoorError with
// the number from the table and the location given at open.
class SharedFile {
public:
  SharedFile() = default;
  SharedFile(const std::string &dosName, OpenMode mode, int16_t location);
  ~SharedFile();
  SharedFile(SharedFile &&other) noexcept;
  SharedFile &operator=(SharedFile &&other) noexcept;
  SharedFile(const SharedFile &) = delete;
  SharedFile &operator=(const SharedFile &) = delete;

  // Opens without throwing; false (and errno kept) on failure.
  bool TryOpen(const std::string &dosName, OpenMode mode);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();
  const std::string &Path() const { return path_; }
  int Fd() const { return fd_; }

  // Text reading: a line up to CR LF or a lone LF (the line end is not part of it); a Ctrl-Z
  // (1Ah) ends the file as DOS text files ended. Returns false at end of file.
  bool ReadLine(std::string &line);
  bool AtEnd(); // no more lines to read
  // Raw reading: up to n bytes at the current position (short at end of file).
  std::string Read(size_t n);
  std::string ReadAll();
  // Raw reading into the caller's block: what is buffered first, else one read of the file;
  // 0 at end of file. A screen of any size goes through one block this way.
  size_t ReadInto(char *into, size_t max);
  // Reads the rest of a file of at most `limit` bytes into the read buffer; false (and nothing
  // lost: reading goes on from the buffer) when the file is longer.
  bool LoadWhole(size_t limit);
  // What has been read and not yet taken.
  std::string_view Buffered() const;

  void Write(std::string_view bytes); // all of it, or DoorError (61 on a full disk)
  void Seek(int64_t offset);
  int64_t Size() const;
  void Truncate(int64_t length);
  void Sync();

  // Whole-file OFD lock (F_OFD_SETLK, start 0, length 0). TryLock returns false when another
  // holder has it; a file system that refuses such locks is DoorError 70.
  bool TryLock();
  void Unlock();

private:
  int fd_ = -1;
  std::string path_;
  int16_t location_ = 0;
  std::string readBuffer_;
  size_t readPos_ = 0;
  bool sawCtrlZ_ = false;
  bool eof_ = false;
  // What the file's size says is still to read: a short file gets a buffer its own size.
  uint64_t unreadHint_ = 0;
  bool FillBuffer();
  size_t ChunkSize() const;
  size_t ReadFile(char *into, size_t max); // one read of the file itself
  void Register();
  void Unregister();
};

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

// Replaces a text file's whole content safely: a new file beside it (symbolic links followed),
// the old file's mode and, where permitted, owner and group, flushed and renamed over it. Where
// no file can be made in that directory, the file is rewritten in place. DoorError on failure
// (the old file is then as it was, except in the in-place case).
void ReplaceFileContents(const std::string &dosName, std::string_view contents, int16_t location);

} // namespace platform
