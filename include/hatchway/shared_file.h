// Hatchway layer: platform
// Files shared with every other program and node: shared opens, the whole-file lock with its
// retry, and appends that never leave half a record behind.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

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
  size_t LineStop(size_t from) const;
  size_t ChunkSize() const;
  size_t ReadFile(char *into, size_t max); // one read of the file itself
  void Register();
  void Unregister();
};

} // namespace platform

// How long a node waits for a lock another node holds before it gives up, and how long it
// sleeps between tries. A node holds a lock only for one write, some microseconds: a try every
// millisecond finds it free again at once, where one every 10 ms left 16 busy nodes queueing for
// 40 ms at a time.
constexpr int64_t kLockPatienceMicros = 5'000'000;
constexpr int64_t kLockRetryMicros = 1'000;

// Takes a whole-file lock, trying again until the patience runs out: a lock another node holds
// is that node's write of a few bytes, not a reason to end this call. Past the patience: fatal
// error 70 at `location`.
void LockWholeFile(platform::SharedFile &file, int16_t location);

// The lock of LockWholeFile held for the length of a scope, or given back earlier, so that a
// door that takes two locks can give them back in the order it chooses.
class WholeFileLock {
public:
  WholeFileLock(platform::SharedFile &file, int16_t location);
  ~WholeFileLock() { Release(); }
  WholeFileLock(const WholeFileLock &) = delete;
  WholeFileLock &operator=(const WholeFileLock &) = delete;
  void Release();

private:
  platform::SharedFile *file_;
};

// Appends bytes to a file opened for appending in one write. A failed or short write cuts the
// file back to its length before it and is a fatal error (61 when the disk is full), so the file
// never keeps a piece of the bytes. Meant to be called under the file's lock.
void AppendWhole(platform::SharedFile &file, std::string_view bytes, int16_t location);
