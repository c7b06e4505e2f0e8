// The calls running now, as the run directory's sockets tell them: each door asked how its call
// goes, all at once and for at most a second; the sockets of doors that are gone are removed.
#pragma once
#include "platform/control_message.h"
#include "platform/run_directory.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

struct RunningCall {
  CallSocketName name;
  std::string path;
  bool answered = false;
  // The status words (node, door, caller, minutes left, minutes in the door, idle seconds,
  // attached 1/0) when it answered.
  ControlWords status;
};

// How long the listing waits for the doors' answers, all together.
constexpr int kStatusAnswerMillis = 1000;

// The calls of the run directory `dir`, whose owner is `owner`, in the order of node and pid.
// A socket whose listener is not the owner's is left out and named in `ignored`.
std::vector<RunningCall> ListRunningCalls(const std::string &dir, uid_t owner,
                                          std::vector<std::string> &ignored);

// A connection to a door's socket whose listener is the directory's owner (a socket planted by
// another user gets nothing, and `foreign` says so); -1, with the reason, otherwise.
int ConnectToCall(const std::string &path, uid_t owner, std::string &why,
                  bool *foreign = nullptr);

} // namespace platform
