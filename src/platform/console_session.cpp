#include "platform/console_session.h"

#include "platform/console_picture.h"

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

void ConsoleSession::Draw(const VideoMemory &video) {
  if (!Started() || suspended_)
    return;
  const bool behind = terminal_.Dropped();
  if (!terminal_.TakesBytes())
    return; // nothing is drawn for a terminal that takes nothing; the model stays exact
  if (behind)
    drawing_.Invalidate(); // part of a frame was dropped: what the terminal shows is unknown
  if (terminal_.FollowSize())
    drawing_.Invalidate();
  drawing_.Draw(video);
}

void ConsoleSession::Finish(const VideoMemory &video) {
  if (Started() && !suspended_)
    terminal_.Close(PictureAsText(video, drawing_.Colours(), terminal_.Columns()));
  Close();
}

void ConsoleSession::Close() {
  keyboard_.Attach(-1);
  terminal_.Close();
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

bool ConsoleSession::Dead() const { return Started() && terminal_.StuckFor(kDeadAfter); }

void ConsoleSession::Beep() { terminal_.Beep(); }

} // namespace platform
