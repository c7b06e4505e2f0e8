// The whole-file lock with its retry, and appends that are all or nothing.
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/wait.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

void LockWholeFile(platform::SharedFile &file, int16_t location) {
  const int64_t deadline = platform::NowMicros() + kLockPatienceMicros;
  while (!file.TryLock()) {
    const int64_t now = platform::NowMicros();
    if (now >= deadline) {
      ThrowDoorError(platform::kPermissionDenied, location,
                     file.Path() + " stayed locked by another program for 5 seconds",
                     file.Path());
    }
    platform::SleepUntil(std::min(now + kLockRetryMicros, deadline));
  }
}

WholeFileLock::WholeFileLock(platform::SharedFile &file, int16_t location) : file_(&file) {
  LockWholeFile(file, location);
}

void WholeFileLock::Release() {
  if (file_ != nullptr) {
    file_->Unlock();
    file_ = nullptr;
  }
}

void AppendWhole(platform::SharedFile &file, std::string_view bytes, int16_t location) {
  const int64_t before = file.Size();
  ssize_t written = 0;
  do {
    written = ::write(file.Fd(), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written == static_cast<ssize_t>(bytes.size())) {
    return;
  }
  // Nothing but this process writes while it holds the lock, so the length before is the place
  // to cut back to.
  const int err = written < 0 ? errno : ENOSPC;
  file.Truncate(before);
  ThrowDoorError(platform::ErrorNumberFromErrno(err), location,
                 "incomplete write to " + file.Path() + " (" + std::strerror(err) +
                     "), cut back to its length before it",
                 file.Path());
}
