// The answer-file writer when the disk refuses part of a pair: the file is cut back to its length
// before the pair, so it never holds a question without its answer.
#include "platform/files.h"
#include "platform/process.h"
#include "support/door_fixture.h"
#include "survey/answer_files.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A file-size limit for this process, as a full disk or a quota would set one; put back after.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  rlimit saved_{};
  void (*savedSignal_)(int) = nullptr;
};

struct ShortWriteCase {
  const char *name;
  rlim_t limit; // the file holds 8 bytes: a limit of 8 refuses the write, above it cuts it short
};

class AnswerFileWrite : public testing::TestWithParam<ShortWriteCase> {};

TEST_P(AnswerFileWrite, ARefusedOrShortWriteLeavesTheFileAsItWas) {
  testsupport::DoorFixture door;
  const std::string before = "Q1\r\nA1\r\n";
  door.Write("answ1.txt", before);
  platform::SharedFile file("answ1.txt", platform::OpenMode::Append, 55);
  std::optional<DoorError> error;
  {
    const FileSizeLimit limit(GetParam().limit);
    try {
      AppendWhole(file, "Second question?\r\nSecond answer\r\n", 55);
    } catch (const DoorError &raised) {
      error = raised;
    }
  }
  ASSERT_TRUE(error.has_value()) << "the failed write is reported";
  EXPECT_EQ(error->number, 61);
  EXPECT_EQ(error->location, 55);
  EXPECT_EQ(door.Read("answ1.txt"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, AnswerFileWrite,
    testing::Values(ShortWriteCase{"Refused", 8}, ShortWriteCase{"CutShort", 20}),
    [](const testing::TestParamInfo<ShortWriteCase> &param) { return param.param.name; });

} // namespace
