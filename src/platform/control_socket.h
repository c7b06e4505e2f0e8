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

// The run directory checked, and made when missing, ahead of the socket: false, with the
// reason, when it cannot be used.
bool PrepareControlSocket(std::string &why);
// Binds and listens for node `node` in the directory prepared last (prepared now when none was);
// false, with the reason, when the run directory or the socket cannot be set up (the call then
// goes on without one).
bool OpenControlSocket(int node, std::string &why);
// Removes the socket; safe when none is open. Also run at the end of the process.
void CloseControlSocket();
// The socket's path while one is open, else "".
std::string ControlSocketPath();

// For a wait outside the input loop (while the sysop's shell runs): sleeps until `fd` has input
// or hangs up, or a signal comes, answering whoever asks the control socket meanwhile; gives
// what poll found on `fd`.
short WaitServingControl(int fd);

} // namespace platform
