#include "platform/wait_set.h"

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

namespace platform {

namespace {

struct Registration {
  int fd;
  short events;
};

// The line, the control socket and the wake pipe; a longer list is simply polled.
constexpr size_t kMaxKept = 16;

// The epoll set of the kept descriptors, as the last wait left it.
struct KeptRegistry {
  int epollFd = -1;
  bool stale = true; // sources were added or removed since it was made
  bool usable = false; // every kept descriptor could be registered (a regular file cannot)
  std::vector<Registration> registered;
};

KeptRegistry &Registry() {
  static KeptRegistry registry;
  return registry;
}

} // namespace

void WaitSourcesChanged() { Registry().stale = true; }

void WaitSet::Add(int fd, short events, WaitSource *owner, bool kept) {
  entries_.Add({fd, events, 0, owner, kept});
}

namespace {

bool SameKept(const std::vector<Registration> &registered, SmallList<Registration> &wanted) {
  if (registered.size() != wanted.Size())
    return false;
  for (size_t i = 0; i < wanted.Size(); ++i)
    if (registered[i].fd != wanted[i].fd || registered[i].events != wanted[i].events)
      return false;
  return true;
}

// Made afresh rather than amended: a registration of a descriptor since closed and reused
// would otherwise stay behind.
void Register(KeptRegistry &registry, SmallList<Registration> &wanted) {
  if (registry.epollFd >= 0)
    close(registry.epollFd);
  registry.registered.assign(wanted.Data(), wanted.Data() + wanted.Size());
  registry.stale = false;
  registry.epollFd = epoll_create1(EPOLL_CLOEXEC);
  registry.usable = registry.epollFd >= 0;
  for (size_t i = 0; i < wanted.Size() && registry.usable; ++i) {
    epoll_event event{};
    event.events = static_cast<uint16_t>(wanted[i].events);
    event.data.u64 = i;
    registry.usable = epoll_ctl(registry.epollFd, EPOLL_CTL_ADD, wanted[i].fd, &event) == 0;
  }
}

} // namespace

int WaitSet::Wait(int timeoutMs) {
  SmallList<Registration> kept;
  for (size_t i = 0; i < entries_.Size(); ++i)
    if (entries_[i].kept)
      kept.Add({entries_[i].fd, entries_[i].events});
  if (kept.Size() == 0 || kept.Size() > kMaxKept)
    return PollAll(timeoutMs);
  KeptRegistry &registry = Registry();
  if (registry.stale || !SameKept(registry.registered, kept))
    Register(registry, kept);
  if (!registry.usable)
    return PollAll(timeoutMs);
  if (kept.Size() == entries_.Size())
    return CollectKept(timeoutMs);
  // Some descriptors are not kept: they are polled with the epoll set among them.
  SmallList<pollfd> fds;
  fds.Add({registry.epollFd, POLLIN, 0});
  for (size_t i = 0; i < entries_.Size(); ++i)
    if (!entries_[i].kept)
      fds.Add({entries_[i].fd, entries_[i].events, 0});
  const int n = poll(fds.Data(), fds.Size(), timeoutMs);
  if (n < 0)
    return n;
  int ready = 0;
  for (size_t i = 0, f = 1; i < entries_.Size(); ++i)
    if (!entries_[i].kept && (entries_[i].revents = fds[f++].revents) != 0)
      ++ready;
  if (fds[0].revents != 0) {
    const int fromKept = CollectKept(0);
    ready += fromKept > 0 ? fromKept : 0;
  }
  return ready;
}

int WaitSet::PollAll(int timeoutMs) {
  SmallList<pollfd> fds;
  for (size_t i = 0; i < entries_.Size(); ++i)
    fds.Add({entries_[i].fd, entries_[i].events, 0});
  const int n = poll(fds.Data(), fds.Size(), timeoutMs);
  if (n > 0)
    for (size_t i = 0; i < entries_.Size(); ++i)
      entries_[i].revents = fds[i].revents;
  return n;
}

// What the epoll set has, into the kept entries (in the order they were registered).
int WaitSet::CollectKept(int timeoutMs) {
  epoll_event events[kMaxKept];
  const int n = epoll_wait(Registry().epollFd, events, kMaxKept, timeoutMs);
  if (n <= 0)
    return n;
  short found[kMaxKept] = {};
  for (int e = 0; e < n; ++e)
    found[events[e].data.u64] = static_cast<short>(events[e].events);
  for (size_t i = 0, k = 0; i < entries_.Size(); ++i)
    if (entries_[i].kept)
      entries_[i].revents = found[k++];
  return n;
}

} // namespace platform
