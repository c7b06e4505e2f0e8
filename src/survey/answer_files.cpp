// Appending answers for many nodes at once without a pair torn or lost.
#include "survey/answer_files.h"

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/wait.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

constexpr const char *kAnswerFile = "answ1.txt";
constexpr const char *kCurrentFile = "curr_ans.txt";
constexpr const char *kLineEnd = "\r\n";
constexpr size_t kSeparatorLength = 45;

// A lock held for the length of one scope, or given back earlier in a chosen order.
class HeldLock {
public:
  HeldLock(platform::SharedFile &file, int16_t location) : file_(&file) {
    LockWholeFile(file, location);
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock &) = delete;
  HeldLock &operator=(const HeldLock &) = delete;
  void Release() {
    if (file_ != nullptr) {
      file_->Unlock();
      file_ = nullptr;
    }
  }

private:
  platform::SharedFile *file_;
};

} // namespace

void LockWholeFile(platform::SharedFile &file, int16_t location) {
  const int64_t deadline = platform::NowMicros() + kLockPatienceMicros;
  while (!file.TryLock()) {
    const int64_t now = platform::NowMicros();
    if (now >= deadline) {
      ThrowDoorError(platform::kPermissionDenied, location,
                     file.Path() + " stayed locked by another program for 5 seconds");
    }
    platform::SleepUntil(std::min(now + kLockRetryMicros, deadline));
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
  // Nothing but this node writes while it holds the lock, so the length before is the place
  // to cut back to.
  const int err = written < 0 ? errno : ENOSPC;
  file.Truncate(before);
  ThrowDoorError(platform::ErrorNumberFromErrno(err), location,
                 "incomplete write to " + file.Path() + ", cut back to its length before it");
}

void AnswerFiles::Open(int16_t location) {
  answers_ = platform::SharedFile(kAnswerFile, platform::OpenMode::Append, location);
  current_ = platform::SharedFile(kCurrentFile, platform::OpenMode::Write, location);
}

void AnswerFiles::AppendAnswer(const std::string &question, const std::string &answer,
                               int16_t location) {
  HeldLock answersLock(answers_, location);
  HeldLock currentLock(current_, location);
  AppendWhole(answers_, question + kLineEnd + answer + kLineEnd, location);
  AppendWhole(current_, answer + kLineEnd, location);
  answersLock.Release();
  currentLock.Release();
}

void AnswerFiles::AppendSeparator(int16_t location) {
  // Under the lock too, so that the separator never lands inside another node's pair.
  const HeldLock answersLock(answers_, location);
  AppendWhole(answers_, std::string(kSeparatorLength, '-') + kLineEnd, location);
}

void AnswerFiles::Close() {
  answers_.Close();
  current_.Close();
}

void RemoveLeftoverAnswers(int16_t location) {
  if (platform::PathExists(kCurrentFile) && !platform::DeleteFile(kCurrentFile) &&
      errno != ENOENT) {
    // Gone already is no error: another node in this directory deleted it in between.
    ThrowDoorError(platform::ErrorNumberFromErrno(errno), location,
                   std::string("cannot delete ") + kCurrentFile);
  }
}
