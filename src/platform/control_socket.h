// The door's control socket: a Unix socket in the run directory, named after the node and the
// process, on which the sysop's `--console` asks how the call goes and attaches a console. It is
// one more descriptor in the wait's poll set; nothing runs for it until a connection comes.
#pragma once
#include <functional>
#include <string>

namespace platform {

// What `--console` lists for a call.
struct CallStatus {
  std::string door;
  std::string caller;
  int minutesLeft = 0;
  int minutesInDoor = 0;
  int idleSeconds = 0;
};
// The door tells the listener how to read its call's state (the platform cannot).
void SetCallStatusSource(std::function<CallStatus()> source);

// Binds and listens for node `node`; false, with the reason, when the run directory or the
// socket cannot be set up (the call then goes on without one).
bool OpenControlSocket(int node, std::string &why);
// Removes the socket; safe when none is open. Also run at the end of the process.
void CloseControlSocket();
// The socket's path while one is open, else "".
std::string ControlSocketPath();

// For waits that poll the listener themselves (while the sysop's shell runs): its descriptor
// (-1 when none), and the service of whatever is waiting on it.
int ControlListenerFd();
void ServeControlListener();

} // namespace platform
