// The sysop's side of an attach: the client that relays between the door's pseudo-terminal and
// the sysop's own terminal. It never hands its terminal to the door; it keeps its terminal raw
// while attached and puts it back as it found it however the attach ends.
#pragma once
#include <string>

namespace platform {

// The byte that detaches: HATCHWAY_DETACH_KEY as one character or as ^X notation ("^]"), else
// Ctrl-] (1Dh).
unsigned char DetachKey();

// Attaches over a connection to a door's control socket (which it takes over) and relays until
// the sysop detaches or the call ends. Returns the exit code: 0 after a detach or the end of the
// call, 1 when the door refused or went away.
int RunAttachedConsole(int connectionFd, int node);

} // namespace platform
