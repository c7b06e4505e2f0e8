// Which descriptors count as handed over by the BBS: those open when the record was taken, at
// any number, and never one the door opened itself afterwards.
#include "platform/handed_descriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

class HandedDescriptors : public ::testing::Test {
protected:
  void SetUp() override {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur < 512)
      GTEST_SKIP() << "needs descriptor numbers up to 511";
    ASSERT_EQ(pipe(ends_), 0);
  }
  void TearDown() override {
    for (int fd : opened_)
      close(fd);
    close(ends_[0]);
    close(ends_[1]);
  }
  // A copy of the pipe's read end at `at` (0: the lowest free number).
  int Copy(int at = 0) {
    const int fd = at > 0 ? dup2(ends_[0], at) : dup(ends_[0]);
    EXPECT_GE(fd, 0);
    opened_.push_back(fd);
    return fd;
  }
  static std::string Seen(int fd) { return platform::InspectHanded(fd).what; }

  int ends_[2] = {-1, -1};
  std::vector<int> opened_;
};

TEST_F(HandedDescriptors, LowAndHighNumbersOpenAtTheRecordCountAndLaterOpensDoNot) {
  const int low = Copy();
  const int high = Copy(300);
  const int closedLow = Copy();
  close(closedLow);
  opened_.pop_back();
  platform::RecordInheritedDescriptors();
  const int ownLater = Copy(); // the lowest free number, as every open of the door's own takes
  EXPECT_EQ(Seen(low), "a pipe");
  EXPECT_EQ(Seen(high), "a pipe");
  EXPECT_EQ(Seen(ownLater), "not open");
  EXPECT_EQ(Seen(299), "not open");
}

// With the low numbers nearly all taken at the start, the door's own opens could land above
// them: every number is then recorded, and one opened high after the record is the door's.
TEST_F(HandedDescriptors, ACrowdedTableIsRecordedWhole) {
  while (Copy() < 250) {
  }
  const int handedHigh = Copy(400);
  platform::RecordInheritedDescriptors();
  const int ownHigh = fcntl(ends_[0], F_DUPFD, 300);
  ASSERT_GE(ownHigh, 300);
  opened_.push_back(ownHigh);
  EXPECT_EQ(Seen(handedHigh), "a pipe");
  EXPECT_EQ(Seen(ownHigh), "not open");
}

} // namespace
