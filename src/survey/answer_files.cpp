// Appending answers for many nodes at once without a pair torn or lost.
#include "survey/answer_files.h"

#include "platform/process.h"
#include "survey/answer_lines.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr const char *kAnswerFile = "answ1.txt";
constexpr const char *kCurrentFile = "curr_ans.txt";
constexpr const char *kLineEnd = "\r\n";

} // namespace

void AnswerFiles::Open(int16_t location) {
  answers_ = platform::SharedFile(kAnswerFile, platform::OpenMode::Append, location);
  current_ = platform::SharedFile(kCurrentFile, platform::OpenMode::Write, location);
}

void AnswerFiles::AppendAnswer(const std::string &question, const std::string &answer,
                               int16_t location) {
  WholeFileLock answersLock(answers_, location);
  WholeFileLock currentLock(current_, location);
  AppendWhole(answers_, question + kLineEnd + answer + kLineEnd, location);
  AppendWhole(current_, answer + kLineEnd, location);
  answersLock.Release();
  currentLock.Release();
}

void AnswerFiles::AppendSeparator(int16_t location) {
  // Under the lock too, so that the separator never lands inside another node's pair.
  const WholeFileLock answersLock(answers_, location);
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
    const int err = errno;
    ThrowDoorError(platform::ErrorNumberFromErrno(err), location,
                   std::string("cannot delete ") + kCurrentFile + ": " + std::strerror(err),
                   kCurrentFile);
  }
}
