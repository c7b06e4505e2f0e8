#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(FakeClock, AdvancesWallAndMonotonicTogether) {
  platform::FakeClock clock({2026, 12, 31, 23, 59, 30});
  int64_t start = clock.MonotonicMicros();
  clock.AdvanceSeconds(45);
  EXPECT_EQ(clock.MonotonicMicros() - start, 45'000'000);
  auto now = clock.Now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.minute, 0);
  EXPECT_EQ(now.second, 15);
}

TEST(Wait, FakeClockJumpsToDeadlineWhenNothingIsReady) {
  platform::FakeClock clock;
  platform::SetClock(&clock);
  int64_t deadline = clock.MonotonicMicros() + 30'000'000;
  platform::WaitForInput(deadline);
  EXPECT_EQ(clock.MonotonicMicros(), deadline);
  platform::SetClock(nullptr);
}

TEST(Wait, ScriptedKeyDueEarlierEndsTheWait) {
  platform::FakeClock clock;
  platform::SetClock(&clock);
  platform::ScriptedKeyboard keys;
  platform::SetKeyboard(&keys);
  keys.Push("a", clock.MonotonicMicros() + 5'000'000);
  platform::WaitForInput(clock.MonotonicMicros() + 60'000'000);
  EXPECT_EQ(keys.ReadKey(), "a");
  platform::SetKeyboard(nullptr);
  platform::SetClock(nullptr);
}

// A source the before-sleep hook brings in (the sysop console's keys, at its first draw) is
// polled by the same wait: bytes already waiting on it end the wait.
class PipeSource final : public platform::WaitSource {
public:
  explicit PipeSource(int fd) : fd_(fd) {}
  int WaitFd() const override { return fd_; }
  void OnReadable(short) override { read = true; }
  bool read = false;

private:
  int fd_;
};

int hookPipe[2] = {-1, -1};
PipeSource *hookSource = nullptr;
void BringInTheSource() { platform::AddWaitSource(hookSource); }

TEST(Wait, ASourceTheHookBringsInIsPolledByThatWait) {
  ASSERT_EQ(pipe(hookPipe), 0);
  ASSERT_EQ(write(hookPipe[1], "k", 1), 1);
  PipeSource source(hookPipe[0]);
  hookSource = &source;
  platform::FakeClock clock;
  platform::SetClock(&clock);
  platform::SetBeforeBlockHook(BringInTheSource);
  const int64_t start = clock.MonotonicMicros();
  platform::WaitForInput(start + 60'000'000);
  EXPECT_TRUE(source.read);
  EXPECT_EQ(clock.MonotonicMicros(), start) << "no sleep to the deadline";
  platform::SetBeforeBlockHook(nullptr);
  platform::RemoveWaitSource(&source);
  platform::SetClock(nullptr);
  close(hookPipe[0]);
  close(hookPipe[1]);
}

// Many sources at once (more than a call usually has): whichever of them has input, that one is
// told and the wait ends; every source hears what the poll found on its own descriptor.
class CountingPipe final : public platform::WaitSource {
public:
  explicit CountingPipe(bool kept = false) : kept_(kept) { EXPECT_EQ(pipe(fds_), 0); }
  ~CountingPipe() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  int WaitFd() const override { return fds_[0]; }
  bool KeepsItsDescriptor() const override { return kept_; }
  void OnPolled(short revents) override { polled.push_back(revents); }
  void OnReadable(short) override { ++readable; }
  void Feed() { EXPECT_EQ(write(fds_[1], "k", 1), 1); }
  std::vector<short> polled;
  int readable = 0;

private:
  bool kept_;
  int fds_[2];
};

TEST(Wait, AnyOfManySourcesEndsTheWaitAndOnlyItIsRead) {
  constexpr int kSources = 20;
  for (int ready : {0, 7, 8, 9, kSources - 1})
    for (bool kept : {false, true}) {
      SCOPED_TRACE("ready source " + std::to_string(ready) + (kept ? ", every other kept" : ""));
      std::vector<std::unique_ptr<CountingPipe>> sources;
      for (int i = 0; i < kSources; ++i) {
        sources.push_back(std::make_unique<CountingPipe>(kept && i % 2 == 0));
        platform::AddWaitSource(sources.back().get());
      }
      sources[ready]->Feed();
      platform::FakeClock clock;
      platform::SetClock(&clock);
      const int64_t start = clock.MonotonicMicros();
      platform::WaitForInput(start + 60'000'000);
      EXPECT_EQ(clock.MonotonicMicros(), start) << "no sleep to the deadline";
      for (int i = 0; i < kSources; ++i) {
        EXPECT_EQ(sources[i]->readable, i == ready ? 1 : 0) << "source " << i;
        EXPECT_EQ(sources[i]->polled, std::vector<short>{short(i == ready ? POLLIN : 0)})
            << "source " << i;
        platform::RemoveWaitSource(sources[i].get());
      }
      platform::SetClock(nullptr);
    }
}

// One wait on a kept source, so that its descriptor is registered with the kernel.
void WaitOnce(platform::WaitSource &source) {
  platform::FakeClock clock;
  platform::SetClock(&clock);
  platform::AddWaitSource(&source);
  platform::WaitForInput(clock.MonotonicMicros() + 1'000'000);
  platform::RemoveWaitSource(&source);
  platform::SetClock(nullptr);
}

// A kept source gone, its descriptor closed and the number taken by the next one: the wait
// watches the new file, not the registration of the old.
TEST(Wait, AKeptDescriptorNumberTakenByANewSourceIsWatchedAfresh) {
  int number = -1;
  {
    CountingPipe first(true);
    number = first.WaitFd();
    WaitOnce(first);
  }
  CountingPipe second(true);
  ASSERT_EQ(second.WaitFd(), number) << "the lowest free number comes back";
  second.Feed();
  WaitOnce(second);
  EXPECT_EQ(second.readable, 1);
}

// A descriptor the kernel cannot keep registered (a regular file) is polled as before: poll()
// finds it readable at once.
TEST(Wait, AKeptRegularFileIsStillPolled) {
  class FileSource final : public platform::WaitSource {
  public:
    int fd = -1;
    int readable = 0;
    int WaitFd() const override { return fd; }
    bool KeepsItsDescriptor() const override { return true; }
    void OnReadable(short) override { ++readable; }
  } file;
  char path[] = "/tmp/askwell-wait-XXXXXX";
  file.fd = mkstemp(path);
  ASSERT_GE(file.fd, 0);
  unlink(path);
  WaitOnce(file);
  EXPECT_EQ(file.readable, 1);
  close(file.fd);
}

} // namespace
