#include "platform/console_session.h"

#include "platform/clock.h"
#include "platform/console_picture.h"
#include "platform/wait.h"

#include <unistd.h>

namespace platform {

void ConsoleSession::Take(int fd, std::string termType) {
  Close();
  fd_ = fd;
  termType_ = std::move(termType);
}

bool ConsoleSession::Start() {
  if (fd_ < 0 || !terminal_.Open(fd_, termType_))
    return false;
  suspended_ = false;
  drawing_.Start();
  keyboard_.Attach(fd_);
  return true;
}

// A terminal that has not taken the last frame yet gets no new one: the local screen stays
// exact, so the first draw once it has taken everything shows the picture as it is then.
void ConsoleSession::Draw(const VideoMemory &video) {
  if (!Started() || suspended_ || !terminal_.SendWaiting())
    return;
  if (terminal_.FollowSize())
    drawing_.Invalidate();
  drawing_.Draw(video);
  terminal_.SendWaiting();
}

void ConsoleSession::Finish(const VideoMemory &video) {
  if (Started() && !suspended_)
    terminal_.Close(PictureAsText(video, drawing_.Colours(), terminal_.Columns()));
  Close();
}

void ConsoleSession::Close(bool patient) {
  keyboard_.Attach(-1);
  if (patient)
    terminal_.Close();
  else
    terminal_.Abandon();
  if (fd_ >= 0)
    close(fd_);
  fd_ = -1;
  termType_.clear();
  suspended_ = false;
}

void ConsoleSession::Suspend() {
  if (!Started() || suspended_)
    return;
  keyboard_.SetPaused(true);
  terminal_.Suspend();
  suspended_ = true;
}

void ConsoleSession::Resume() {
  if (!Started() || !suspended_)
    return;
  terminal_.Resume();
  suspended_ = false;
  keyboard_.SetPaused(false);
  drawing_.Invalidate();
}

int64_t ConsoleSession::DeadAt() const {
  if (Behind() && terminal_.HungUp())
    return CurrentClock().MonotonicMicros(); // nothing more will ever be taken
  const int64_t since = terminal_.StuckSince();
  return Started() && since != ConsoleTerminal::kNoProgress ? since + kDeadAfterMicros
                                                            : kNoDeadline;
}

bool ConsoleSession::Dead() const { return CurrentClock().MonotonicMicros() >= DeadAt(); }

void ConsoleSession::Beep() { terminal_.Beep(); }

} // namespace platform
