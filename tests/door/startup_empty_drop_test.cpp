// A text drop file with nothing in it (the BBS truncating it to write it again) ends the call as a
// missing one does: error 53 at the reader's code, exit code 0, nothing written back, nothing left
// beside it. Every text kind; empty, blanks and line ends, NULs, a lone Ctrl-Z.
#include "startup_support.h"

#include "door/hatchway.h"
#include "support/child_process.h"
#include "support/drop_files.h"

#include <gtest/gtest.h>

namespace {

struct EmptyKind {
  const char *configured;
  const char *emptyFile;                // the file that holds nothing
  const char *besideFixture;            // a well-formed file beside it (or nullptr)
  const char *besideName;
  int location;
};

const EmptyKind kKinds[] = {
    {"DOOR.SYS", "DOOR.SYS", nullptr, nullptr, 30},
    {"CALLINFO.BBS", "CALLINFO.BBS", nullptr, nullptr, 20},
    {"DORINFO1.DEF", "DORINFO1.DEF", nullptr, nullptr, 40},
    {"SFDOORS.DAT", "SFDOORS.DAT", nullptr, nullptr, 120},
    {"USERINFO.DAT", "USERINFO.DAT", "dropfile/door_sys/full.sys", "DOOR.SYS", 75},
    {"USERINFO.DAT", "DOOR.SYS", "dropfile/userinfo/USERINFO.DAT", "USERINFO.DAT", 30},
    {"GTUSER.BBS", "GTUSER.BBS", nullptr, nullptr, 45},
    {"TRIBBS.SYS", "TRIBBS.SYS", nullptr, nullptr, 73},
    {"DOOR32.SYS", "DOOR32.SYS", nullptr, nullptr, 32},
};

const std::vector<std::pair<const char *, std::string>> kNothing = {
    {"0 bytes", ""},
    {"blanks and line ends", " \r\n\r\n\t  \r\n\n"},
    {"NULs", std::string(4, '\0')},
    {"a lone Ctrl-Z", "\x1a"},
    {"line ends, then what follows a Ctrl-Z", "\r\n\x1a" "COM1:\r\n"},
};

TEST(StartupEmptyDropFile, EndsAsAMissingFileDoesAndWritesNothingBack) {
  for (const EmptyKind &kind : kKinds) {
    for (const auto &[what, bytes] : kNothing) {
      SCOPED_TRACE(std::string(kind.emptyFile) + " of a " + kind.configured + " call: " + what);
      testsupport::DoorFixture door;
      door.Write("ASK.CFG", doortest::Configuration(kind.configured));
      door.Write(kind.emptyFile, bytes);
      std::string beside;
      if (kind.besideFixture) {
        beside = testsupport::FixtureBytes(kind.besideFixture);
        door.Write(kind.besideName, beside);
      }
      door.SetCommandTail("ASK.CFG");
      EXPECT_EQ(door.Run(DoorStart), 0);
      const std::string log =
          "Hatchway: ERROR #  53  in Line " + std::to_string(kind.location) + "  ON ";
      EXPECT_EQ(door.Read("HATCHWAY.ERR").rfind(log, 0), 0u) << door.Read("HATCHWAY.ERR");
      EXPECT_EQ(door.Read(kind.emptyFile), bytes) << "not written back";
      std::vector<std::string> names = {"ASK.CFG", "HATCHWAY.ERR", kind.emptyFile};
      if (kind.besideFixture) {
        EXPECT_EQ(door.Read(kind.besideName), beside);
        names.push_back(kind.besideName);
      }
      std::sort(names.begin(), names.end());
      EXPECT_EQ(testsupport::DirectoryNames(door.Dir()), names);
      EXPECT_TRUE(door.line.Events().empty()) << "the caller's line was never opened";
    }
  }
}

} // namespace
