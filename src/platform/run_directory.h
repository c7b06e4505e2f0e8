// The run directory where every running door keeps its control socket, and the names of those
// sockets: which node, which process, and when that process started (so that a socket left by
// a dead door is told from one of a live door that took the same pid).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

// HATCHWAY_RUN_DIR when set; else /run/user/<uid>/hatchway when /run/user/<uid> exists; else
// ${TMPDIR:-/tmp}/hatchway-<uid>. From the uid, so that a BBS started by the system and the
// sysop's login shell find the same place.
std::string RunDirectoryPath();

// Creates the directory (0700) when it is missing. False, with the reason, when it is a symlink,
// not a directory, not this user's, or cannot be made.
bool PrepareRunDirectory(const std::string &path, std::string &why);
// The owner of an existing run directory, for a client that must talk only to its doors; false,
// with the reason, when it is missing, a symlink or not a directory.
bool RunDirectoryOwner(const std::string &path, uid_t &owner, std::string &why);

// A process's start time in clock ticks since boot (from /proc); nullopt when it is gone.
std::optional<uint64_t> ProcessStartTime(pid_t pid);

struct CallSocketName {
  int node = 0;
  pid_t pid = 0;
  uint64_t started = 0;
  bool operator==(const CallSocketName &) const = default;
};
// "node3-1234-56789.sock"; the name a door binds first is the same with ".new" instead.
std::string SocketFileName(const CallSocketName &name);
std::string PendingSocketFileName(const CallSocketName &name);
// Either form; nullopt for any other file name. `pending` tells which form it was.
std::optional<CallSocketName> ParseSocketFileName(const std::string &file, bool &pending);

// Whether the door that made a socket of that name is still the process of that pid.
bool SocketOwnerAlive(const CallSocketName &name);

} // namespace platform
