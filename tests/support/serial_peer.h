// The far end of a caller's connection for tests of the line: a socketpair, a pipe pair or a pty,
// with the door's two descriptors on one side and a scripted caller on the other.
#pragma once
#include <string>

enum class PeerKind { Socket, Pipes, Pty };
const char *PeerKindName(PeerKind kind);

class Peer {
public:
  explicit Peer(PeerKind kind);
  ~Peer();
  Peer(const Peer &) = delete;
  Peer &operator=(const Peer &) = delete;

  PeerKind Kind() const { return kind_; }
  int DoorIn() const { return doorIn_; }
  int DoorOut() const { return doorOut_; }
  // The caller types (blocking write of every byte).
  void Write(const std::string &bytes);
  // What the caller received: up to `count` bytes, waiting at most a few seconds for them.
  std::string Read(size_t count);
  // Whether anything reaches the caller within a short grace period.
  bool Receives();
  // True when the caller's side sees the end of the connection (end of file or hang-up).
  bool SeesEnd();
  // The caller hangs up: every descriptor of the caller's side closes.
  void HangUp();
  // Blocks (bounded) until the door's input is readable or hung up, so that bytes written by the
  // caller have crossed a pty before the door looks.
  void AwaitDoorInput() const;

private:
  PeerKind kind_;
  int doorIn_ = -1;
  int doorOut_ = -1;
  int peerWrite_ = -1;
  int peerRead_ = -1;
};

#include <ostream>
inline void PrintTo(PeerKind kind, std::ostream *os) { *os << PeerKindName(kind); }
