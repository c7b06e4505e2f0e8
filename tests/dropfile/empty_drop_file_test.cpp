// A text drop file found with nothing in it is read again for about a second, since the BBS may be
// rewriting it (and may have deleted it for a moment); a file that is merely short is read at
// once, by the short-file rule.
#include "dropfile/getsys.h"
#include "state/state.h"
#include "support/drop_files.h"
#include "support/scheduled_clock.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

class EmptyDropFileTest : public testsupport::DropFileTest {
protected:
  EmptyDropFileTest() { platform::SetClock(&bbs); }
  ScheduledClock bbs;
};

TEST_F(EmptyDropFileTest, ReadAgainUntilTheBbsHasWrittenItOrAboutASecondHasGone) {
  const struct {
    int64_t bbsDoneAfterMicros;
    int64_t deletedAfterMicros; // 0: the BBS truncates and writes; else it deletes first
    bool read;
  } cases[] = {{0, 0, true},         {600'000, 0, true},      {990'000, 0, true},
               {1'500'000, 0, false}, {800'000, 300'000, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bbsDoneAfterMicros);
    ResetAllState();
    const std::string path = UseDropFile("DOOR.SYS", "");
    if (c.deletedAfterMicros > 0)
      bbs.After(c.deletedAfterMicros, [path] { std::remove(path.c_str()); });
    if (c.bbsDoneAfterMicros > 0) {
      bbs.After(c.bbsDoneAfterMicros, [path] {
        testsupport::WriteFileBytes(path, testsupport::FixtureBytes("dropfile/door_sys/full.sys"));
      });
    } else {
      testsupport::WriteFileBytes(path, testsupport::FixtureBytes("dropfile/door_sys/full.sys"));
    }
    const int64_t before = bbs.MonotonicMicros();
    try {
      ReadDoorSys();
      EXPECT_TRUE(c.read);
      EXPECT_EQ(DropInfo.userName, "JOHN Q SMITH");
    } catch (const EmptyDropFile &empty) {
      EXPECT_FALSE(c.read);
      EXPECT_EQ(empty.number, 53);
      EXPECT_EQ(empty.location, 2) << "the reading step";
      EXPECT_EQ(bbs.MonotonicMicros() - before, 1'000'000);
    }
    bbs.AdvanceTo(bbs.MonotonicMicros() + 2'000'000); // nothing pending for the next case
  }
}

TEST_F(EmptyDropFileTest, AShortFileIsReadAtOnce) {
  UseDropFile("DOOR.SYS", "COM1:\r\n");
  const int64_t before = bbs.MonotonicMicros();
  ReadDoorSys();
  EXPECT_EQ(bbs.MonotonicMicros(), before);
  EXPECT_EQ(DropInfo.portNumber, 1);
  EXPECT_EQ(DropInfo.userName, "");
}

} // namespace
