// The sysop console's keyboard: the console terminal's bytes, read as they come, decoded into PC
// keys. Its Escape timeout is one of the deadlines the wait sleeps to.
#pragma once
#include "platform/console_keys.h"
#include "platform/keyboard.h"

namespace platform {

class ConsoleKeyboard final : public LocalKeyboard {
public:
  void Attach(int fd); // -1: reads nothing
  // While the sysop's shell has the terminal, its keys are the shell's.
  void SetPaused(bool paused);

  std::string ReadKey() override;
  void Flush() override;
  int WaitFd() const override;
  bool InputReady() override;
  int64_t NextDeadline() override;
  void OnReadable(short revents) override;

private:
  void ReadWaiting(); // what has arrived, without waiting
  int fd_ = -1;
  bool paused_ = false;
  bool gone_ = false; // the terminal hung up: nothing more will come
  KeyDecoder decoder_;
};

} // namespace platform
