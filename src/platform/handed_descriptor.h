// Descriptors the BBS hands the door by number (DOOR32.SYS): which were open when the process
// started, and what each is, found without changing it.
#pragma once
#include <string>

namespace platform {

// Notes the descriptors open now. Called before the door opens any file of its own, so that a
// number the BBS named but left closed is never mistaken for the door's configuration file.
void RecordInheritedDescriptors();

enum class HandedKind {
  NotOpen,      // closed, or opened by the door itself after the start
  StreamSocket, // a connected stream socket (a peer at the other end)
  Terminal,     // a terminal device
  Other,        // anything else: a file, a pipe, a listening or datagram socket
};

struct HandedDescriptor {
  HandedKind kind = HandedKind::NotOpen;
  std::string what; // for the sysop: "a pipe", "a listening socket", "not open", ...
};

// What descriptor fd is. Before any record was taken, every open descriptor counts as handed.
HandedDescriptor InspectHanded(int fd);

// The path of the terminal open on fd, for a new open of the same device.
std::string TerminalPath(int fd);

} // namespace platform
