// An attached console, the door's side: a pseudo-terminal of the door's own that the sysop
// console runs on, its master handed to the client over the control connection, which the
// client relays to its terminal. The connection is watched while the attach lasts: a size
// change is set on the pseudo-terminal, and when the connection closes the console goes at once.
#pragma once
#include "platform/control_message.h"

namespace platform {

// Serves an "attach" request on an accepted connection, which it takes over: the words are
// "attach", the terminal type, rows, columns. Hands over the master and takes the call for this
// console, or answers "refused" with the reason and closes the connection.
void AttachOverConnection(int connectionFd, const ControlWords &request, int node);

// How many attached consoles there are, the one with the call and those waiting to get it back.
int AttachedConsoles();

} // namespace platform
