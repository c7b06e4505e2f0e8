// The new file of a replacement: made beside the file it replaces, locked while it exists, and
// never left behind (removed unless it was renamed over its target).
#pragma once
#include "platform/file_replace.h"

#include <string>

namespace platform {

// The step hook's verdict on `step`: true (errno set) when a test makes it fail.
bool StepRefused(ReplaceStep step);

class NewFile {
public:
  explicit NewFile(std::string target) : target_(std::move(target)) {}
  ~NewFile();
  NewFile(const NewFile &) = delete;
  NewFile &operator=(const NewFile &) = delete;

  // Creates the file in the target's directory, unnamed where the file system allows it, else
  // under a name of the pattern. False with errno when it cannot be made.
  bool Create();
  int Fd() const { return fd_; }
  // The complete file gets its name of the pattern (a named one has it already), then is renamed
  // over the target and closed. False with errno; the file is then still to be removed.
  bool NameAndRenameOver();

private:
  bool CreateNamed();
  bool Name();
  void Discard();

  std::string target_;
  std::string name_; // "" while the file has no name
  int fd_ = -1;
};

// Removes the files of the pattern beside `target` whose lock can be taken: their writers are
// dead. A live writer's file is locked and stays.
void SweepDeadNewFiles(const std::string &target);

} // namespace platform
