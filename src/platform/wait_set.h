// The descriptors one wait of the input loop sleeps on, and their owners. A poll() hands every
// descriptor to the kernel afresh and takes it back when it wakes, which with the line, the
// control socket and the wake pipe was most of the kernel's time per key; so the descriptors
// whose owners keep them open for as long as they are added stay registered with the kernel
// (an epoll set) from one wait to the next, and only the others are polled each time.
#pragma once
#include "platform/wait.h"

#include <cstddef>
#include <vector>

namespace platform {

// A few items in place, so that a wait allocates nothing; more move to the heap.
template <typename T> class SmallList {
public:
  void Add(const T &item) {
    if (count_ == kInPlace)
      heap_.assign(inPlace_, inPlace_ + count_);
    if (count_ < kInPlace)
      inPlace_[count_] = item;
    else
      heap_.push_back(item);
    ++count_;
  }
  size_t Size() const { return count_; }
  T *Data() { return count_ <= kInPlace ? inPlace_ : heap_.data(); }
  T &operator[](size_t i) { return Data()[i]; }

private:
  static constexpr size_t kInPlace = 8;
  size_t count_ = 0;
  T inPlace_[kInPlace];
  std::vector<T> heap_;
};

class WaitSet {
public:
  // One descriptor of this wait; `owner` nullptr for the wake pipe. `kept`: the descriptor
  // stays the same open file while its owner is added (and the wake pipe always).
  void Add(int fd, short events, WaitSource *owner, bool kept);
  // Sleeps up to `timeoutMs` (-1: no limit) for something on any descriptor; then Revents(i)
  // is what was found on each. The result is poll()'s: -1 (errno set), else how many have
  // something.
  int Wait(int timeoutMs);
  size_t Size() const { return entries_.Size(); }
  WaitSource *Owner(size_t i) { return entries_[i].owner; }
  short Revents(size_t i) { return entries_[i].revents; }

private:
  struct Entry {
    int fd;
    short events;
    short revents;
    WaitSource *owner;
    bool kept;
  };
  int PollAll(int timeoutMs);
  int CollectKept(int timeoutMs);
  SmallList<Entry> entries_;
};

// Added or removed sources: the kept registrations are made afresh at the next wait, so that a
// descriptor number that now names another file is never taken for the one registered.
void WaitSourcesChanged();

} // namespace platform
