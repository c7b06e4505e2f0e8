// The messages of a door's control socket: one datagram of tab-separated words each (a
// sequenced-packet socket keeps them apart), a descriptor riding along where one is handed over.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Nothing the protocol says is longer; a longer datagram is a stranger's and ends the connection.
constexpr size_t kControlMessageMax = 1024;

using ControlWords = std::vector<std::string>;

// False when the peer is gone or the socket would block.
bool SendControl(int socketFd, const ControlWords &words, int passFd = -1);

enum class ControlRead { Message, Nothing, Closed };
// One datagram, without waiting: Nothing when none is there, Closed at end of connection and for
// a datagram that is too long or carries what was not asked for (a descriptor unasked is closed).
// With receivedFd, a descriptor that came along is stored there (else -1).
ControlRead ReceiveControl(int socketFd, ControlWords &words, int *receivedFd = nullptr);

// Waits up to timeoutMillis for a datagram; Nothing when none came in time.
ControlRead ReceiveControlWithin(int socketFd, int timeoutMillis, ControlWords &words,
                                 int *receivedFd = nullptr);

// The credentials of the process at the other end of a Unix socket.
bool PeerUid(int socketFd, unsigned &uid);

} // namespace platform
