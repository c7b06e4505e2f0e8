/*
 * Words go out joined with tabs as one datagram and are split at the tabs again on arrival, with
 * at most one descriptor carried beside them as ancillary data. SendControl and ReceiveControl do
 * not wait for the socket; ReceiveControlWithin puts a poll in front of ReceiveControl for a
 * caller that can wait. No state is kept between calls, and a descriptor handed back belongs to
 * the caller.
 */
#include "platform/control_message.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Join(const ControlWords &words) {
  std::string text;
  for (const std::string &word : words) {
    if (!text.empty())
      text += '\t';
    // A tab inside a word would split it; a caller's name has none, but a name is not ours.
    for (char c : word)
      text += c == '\t' || c == '\n' ? ' ' : c;
  }
  return text;
}

ControlWords Split(const char *data, size_t length) {
  // One empty word stands ready from the start, so words[0] exists whatever arrived. "a", tab,
  // tab, "b" gives "a", "" and "b".
  ControlWords words(1);
  for (size_t i = 0; i < length; ++i) {
    if (data[i] == '\t')
      words.emplace_back();
    else
      words.back() += data[i];
  }
  return words;
}

// Every descriptor a datagram brought: the first is kept when wanted, the rest closed.
int TakeDescriptors(msghdr &message, bool wanted) {
  int kept = -1;
  for (cmsghdr *c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
      continue;
    // cmsg_len counts the header as well; with that taken off, two descriptors leave 8 bytes and a
    // count of 2.
    const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      if (wanted && kept < 0)
        kept = fd;
      else
        close(fd);
    }
  }
  return kept;
}

} // namespace

// The words must give at least one byte, since ReceiveControl at the other end takes an empty
// datagram for the end of the connection.
bool SendControl(int socketFd, const ControlWords &words, int passFd) {
  const std::string text = Join(words);
  iovec part{const_cast<char *>(text.data()), text.size()};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
  if (passFd >= 0) {
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    cmsghdr *c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &passFd, sizeof passFd);
  }
  ssize_t sent;
  do
    sent = sendmsg(socketFd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
  while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(text.size());
}

ControlRead ReceiveControl(int socketFd, ControlWords &words, int *receivedFd) {
  if (receivedFd != nullptr)
    *receivedFd = -1;
  char data[kControlMessageMax];
  iovec part{data, sizeof data};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  // Room for more than the one descriptor wanted, so that surplus ones arrive and are closed; what
  // does not fit either sets MSG_CTRUNC.
  alignas(cmsghdr) char space[CMSG_SPACE(4 * sizeof(int))];
  message.msg_control = space;
  message.msg_controllen = sizeof space;
  ssize_t got;
  do
    got = recvmsg(socketFd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  while (got < 0 && errno == EINTR);
  if (got < 0)
    return errno == EAGAIN || errno == EWOULDBLOCK ? ControlRead::Nothing : ControlRead::Closed;
  // Done before the datagram is judged: descriptors that came with it are already open in this
  // process, even when its text is refused.
  const int fd = TakeDescriptors(message, receivedFd != nullptr);
  if (got == 0 || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
    if (fd >= 0)
      close(fd);
    return ControlRead::Closed;
  }
  if (receivedFd != nullptr)
    *receivedFd = fd;
  // The caller's words are replaced only here, so they keep their old contents on Nothing and
  // Closed.
  words = Split(data, static_cast<size_t>(got));
  return ControlRead::Message;
}

ControlRead ReceiveControlWithin(int socketFd, int timeoutMillis, ControlWords &words,
                                 int *receivedFd) {
  pollfd p{socketFd, POLLIN, 0};
  int ready;
  do
    ready = poll(&p, 1, timeoutMillis);
  while (ready < 0 && errno == EINTR);
  // A hang-up or a failed poll goes on to ReceiveControl, whose recvmsg tells what became of the
  // connection.
  if (ready == 0)
    return ControlRead::Nothing;
  return ReceiveControl(socketFd, words, receivedFd);
}

bool PeerUid(int socketFd, unsigned &uid) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return false;
  uid = credentials.uid;
  return true;
}

} // namespace platform
