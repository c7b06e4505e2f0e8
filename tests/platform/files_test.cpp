/*
 * Checks how DOS-style names are matched to files on a case-sensitive file system, and how files
 * opened through SharedFile are read, locked and closed. Each test that needs files builds them in
 * its own TempDir, then compares the resolved path, the bytes or the error number with what a DOS
 * program expects. Failed opens arrive as a thrown DoorError, which OpenError turns into a plain
 * number. The noted name, the drive variable and the registry of open files outlive a single call,
 * so the tests that change them also put them back or empty them.
 */
#include "platform/files.h"
#include "platform/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using platform::OpenMode;
using platform::SharedFile;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Returns the error number of a failed open, or 0 when it succeeds; the file is then closed again
// as f leaves the try block. The 7 is a location handed in only so that the handler can check that
// the error carries it back.
int16_t OpenError(const std::string &name, OpenMode mode) {
  try {
    SharedFile f(name, mode, 7);
  } catch (const DoorError &e) {
    EXPECT_EQ(e.location, 7);
    return e.number;
  }
  return 0;
}

TEST(DosNames, UpperCasedPathFindsLowerCaseFile) {
  TempDir dir;
  std::filesystem::create_directories(dir / "bbs/node1");
  WriteFileBytes(dir / "bbs/node1/door.sys", "COM1:\r\n");
  // The name mixes separators: the temporary directory keeps its forward slashes, the rest has
  // backslashes, and both must be understood in one path.
  std::string dos = dir.Path() + "\\BBS\\NODE1\\DOOR.SYS";
  EXPECT_EQ(platform::ResolveDosPath(dos), dir / "bbs/node1/door.sys");
  EXPECT_TRUE(platform::CanOpenForReading(dos));
}

TEST(DosNames, ExactMatchWinsOverOtherCase) {
  TempDir dir;
  WriteFileBytes(dir / "Door.Sys", "a");
  WriteFileBytes(dir / "DOOR.SYS", "b");
  EXPECT_EQ(platform::ResolveDosPath(dir / "DOOR.SYS"), dir / "DOOR.SYS");
  // Neither file is spelled door.sys, so here the choice between two inexact matches is pinned
  // down: Door.Sys is expected, although DOOR.SYS sorts first in byte order.
  EXPECT_EQ(platform::ResolveDosPath(dir / "door.sys"), dir / "Door.Sys");
}

// The sysop's own spelling of the drop-file path is tried before a walk: of two spellings that
// differ in case it picks the one written, and an exact match of the upper-cased name still wins.
TEST(DosNames, TheNameAsWrittenIsTriedBeforeTheWalk) {
  const std::pair<const char *, const char *> cases[] = {
      {"node1/door.sys", "node1/door.sys"},
      {"Node1/Door.Sys", "Node1/Door.Sys"},
      {"NODE1/DOOR.SYS", "NODE1/DOOR.SYS"},
  };
  for (const auto &[written, found] : cases) {
    SCOPED_TRACE(written);
    TempDir dir;
    for (const char *variant : {"node1/door.sys", "Node1/Door.Sys", "NODE1/DOOR.SYS"}) {
      if (std::string(variant) == "NODE1/DOOR.SYS" && std::string(written) != variant)
        continue; // the exact upper-cased name exists only where it is the one written
      std::filesystem::create_directories(std::filesystem::path(dir / variant).parent_path());
      WriteFileBytes(dir / variant, "COM1:\r\n");
    }
    // The note has to be made before the resolve. For the written name node1/door.sys both node1
    // and Node1 exist, and the upper-cased request alone could not tell which one is meant.
    platform::NoteNameAsWritten(dir.Path() + "/" + written);
    EXPECT_EQ(platform::ResolveDosPath(dir.Path() + "/NODE1/DOOR.SYS"), dir / found);
    // The noted name would otherwise outlive this case's directory and reach later resolves.
    platform::NoteNameAsWritten("");
  }
}

// A name resolved twice in a row (tested, then opened) must follow what changed in between.
TEST(DosNames, SecondResolveOfTheSameNameSeesChangesInBetween) {
  struct Case {
    const char *what;
    const char *removed; // the file the first resolve found goes, or stays (nullptr)
    const char *created; // a file that appears in between, or none
    const char *expected;
  };
  // The first resolve finds Door.Sys in each case. If DOOR.SYS then appears beside it, the exact
  // match must win over the earlier answer; if Door.Sys is removed with nothing in its place, the
  // name comes back as it was asked for, DOOR.SYS.
  const Case cases[] = {
      {"unchanged", nullptr, nullptr, "Door.Sys"},
      {"exact name appears", nullptr, "DOOR.SYS", "DOOR.SYS"},
      {"found file renamed", "Door.Sys", "door.SYS", "door.SYS"},
      {"found file gone", "Door.Sys", nullptr, "DOOR.SYS"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes(dir / "Door.Sys", "a");
    EXPECT_EQ(platform::ResolveDosPath(dir / "DOOR.SYS"), dir / "Door.Sys");
    if (c.removed)
      std::filesystem::remove(dir / c.removed);
    if (c.created)
      WriteFileBytes(dir / c.created, "b");
    EXPECT_EQ(platform::ResolveDosPath(dir / "DOOR.SYS"), dir / c.expected);
  }
}

// Each part of a name is tested inside the directory found so far, never glued to its name: a
// file "aX.TXT" beside the directory "a" has nothing to do with "A\X.TXT".
TEST(DosNames, EachPartIsLookedUpInsideTheDirectoryBeforeIt) {
  TempDir dir;
  std::filesystem::create_directories(dir / "a");
  WriteFileBytes(dir / "a/x.txt", "inside");
  WriteFileBytes(dir / "aX.TXT", "beside");
  EXPECT_EQ(platform::ResolveDosPath(dir.Path() + "/A/X.TXT"), dir / "a/x.txt");
}

TEST(DosNames, NewFileKeepsItsNameInsideFoundDirectories) {
  TempDir dir;
  std::filesystem::create_directories(dir / "doors");
  // Only the missing last part keeps its capitals; DOORS still becomes the existing doors, so a
  // new file lands in that directory rather than in a second one.
  EXPECT_EQ(platform::ResolveDosPath(dir.Path() + "/DOORS/ANSW1.TXT"), dir / "doors/ANSW1.TXT");
}

TEST(DosNames, DriveLetterStandsForItsDirectoryOrIsDropped) {
  setenv("HATCHWAY_DRIVE_C", "/srv/bbs", 1);
  EXPECT_EQ(platform::ResolveDosPath("C:\\NOWHERE\\X.CFG"), "/srv/bbs/NOWHERE/X.CFG");
  unsetenv("HATCHWAY_DRIVE_C");
  // With no variable set the letter and colon go and the path starts at the root. The missing
  // parts keep their spelling, with slashes for backslashes.
  EXPECT_EQ(platform::ResolveDosPath("c:\\NOWHERE\\X.CFG"), "/NOWHERE/X.CFG");
}

TEST(DosNames, WriteBackReplacesTheSameFileAndMakesNoSecond) {
  TempDir dir;
  WriteFileBytes(dir / "door.sys", "old\r\n");
  chmod((dir / "door.sys").c_str(), 0640);
  // The 3 is not a length: all five bytes of the new text are expected in the file below.
  platform::ReplaceFileContents(dir / "DOOR.SYS", "new\r\n", 3);
  EXPECT_EQ(ReadFileBytes(dir / "door.sys"), "new\r\n");
  // On a file system that ignores case both names exist but are the same file, which equivalent()
  // lets pass.
  EXPECT_FALSE(std::filesystem::exists(dir / "DOOR.SYS") &&
               !std::filesystem::equivalent(dir / "DOOR.SYS", dir / "door.sys"));
  size_t entries = 0;
  for ([[maybe_unused]] auto &e : std::filesystem::directory_iterator(dir.Path()))
    ++entries;
  // A temporary file left behind by the replacement would be counted here too.
  EXPECT_EQ(entries, 1u);
  struct stat st{};
  stat((dir / "door.sys").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(DosNames, WriteBackFollowsASymbolicLink) {
  TempDir dir;
  WriteFileBytes(dir / "real.sys", "old");
  std::filesystem::create_symlink(dir / "real.sys", dir / "DOOR.SYS");
  platform::ReplaceFileContents(dir / "DOOR.SYS", "new", 3);
  // A replacement renamed over the link itself would leave a plain file here and the old text in
  // real.sys.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "DOOR.SYS"));
  EXPECT_EQ(ReadFileBytes(dir / "real.sys"), "new");
}

// The number tells which part of the path failed: 53 when only the file is missing, 76 when its
// directory is, for reading and writing alike. A directory opened as a file gives 75.
TEST(Files, ErrorNumbersOfFailedOpens) {
  TempDir dir;
  EXPECT_EQ(OpenError(dir / "missing.txt", OpenMode::Read), 53);
  EXPECT_EQ(OpenError(dir / "nodir/missing.txt", OpenMode::Read), 76);
  EXPECT_EQ(OpenError(dir / "nodir/new.txt", OpenMode::Write), 76);
  EXPECT_EQ(OpenError(dir.Path(), OpenMode::Read), 75);
}

TEST(Files, ErrnoTable) {
  EXPECT_EQ(platform::ErrorNumberFromErrno(ENOSPC), 61);
  EXPECT_EQ(platform::ErrorNumberFromErrno(EFBIG), 61);
  EXPECT_EQ(platform::ErrorNumberFromErrno(EACCES), 70);
  EXPECT_EQ(platform::ErrorNumberFromErrno(ENOENT, true), 76);
}

TEST(Files, LinesEndInCrLfOrLoneLfAndStopAtCtrlZ) {
  TempDir dir;
  WriteFileBytes(dir / "t.txt", std::string("one\r\ntwo\nthree\r\n\r\nfour\x1a" "garbage\r\n"));
  SharedFile f(dir / "t.txt", OpenMode::Read, 0);
  std::vector<std::string> lines;
  std::string line;
  while (f.ReadLine(line))
    lines.push_back(line);
  // The blank line between two CR LF pairs is kept as an empty string, and "four" counts as a line
  // although Ctrl-Z ends it instead of a line end.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "four"}));
  EXPECT_TRUE(f.AtEnd());
}

TEST(Files, LastLineWithoutLineEndAndLineLongerThanTheBuffer) {
  TempDir dir;
  std::string longLine(200000, 'x');
  WriteFileBytes(dir / "t.txt", longLine + "\r\nend");
  SharedFile f(dir / "t.txt", OpenMode::Read, 0);
  std::string line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, longLine);
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "end");
  // A last line without a line end still returns true; false comes only on the call after it.
  EXPECT_FALSE(f.ReadLine(line));
}

// A line is searched for its end a buffer at a time: a Ctrl-Z past the first buffer, with or
// without a line end after it, still ends the text there.
TEST(Files, ACtrlZInALineLongerThanTheBufferEndsTheText) {
  TempDir dir;
  const std::string longLine(100000, 'y');
  for (const std::string &after : {std::string("\x1a"), std::string("\x1a" "more\r\nlines\r\n")}) {
    WriteFileBytes(dir / "t.txt", "first\r\n" + longLine + after);
    SharedFile f(dir / "t.txt", OpenMode::Read, 0);
    std::string line;
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, "first");
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line, longLine);
    EXPECT_FALSE(f.ReadLine(line));
    EXPECT_TRUE(f.AtEnd());
  }
}

TEST(Files, RawReadKeepsCtrlZ) {
  TempDir dir;
  // The literal is split because c is a hex digit: "\x1ac" would be read as one escape.
  WriteFileBytes(dir / "t.ans", std::string("ab\x1a" "c", 4));
  SharedFile f(dir / "t.ans", OpenMode::Read, 0);
  // The open mode is the same as for text, so stopping at Ctrl-Z belongs to ReadLine and not to
  // the open.
  EXPECT_EQ(f.ReadAll(), std::string("ab\x1a" "c", 4));
}

TEST(Files, WholeFileLockExcludesASecondOpen) {
  TempDir dir;
  SharedFile a(dir / "answ1.txt", OpenMode::Append, 0);
  SharedFile b(dir / "answ1.txt", OpenMode::Append, 0);
  ASSERT_TRUE(a.TryLock());
  // Both objects live in one process, so the lock must belong to the open file. Classic POSIX
  // record locks belong to the process and would let b succeed.
  EXPECT_FALSE(b.TryLock());
  a.Unlock();
  EXPECT_TRUE(b.TryLock());
}

TEST(Files, RegistryClosesEverythingStillOpen) {
  TempDir dir;
  size_t before = platform::OpenFileCount();
  SharedFile a(dir / "a", OpenMode::Write, 0);
  SharedFile b(dir / "b", OpenMode::Write, 0);
  // The registry must follow the move: the count stays at two more than before, and CloseAllFiles
  // has to reach moved, not the emptied b.
  SharedFile moved = std::move(b);
  EXPECT_EQ(platform::OpenFileCount(), before + 2);
  platform::CloseAllFiles();
  EXPECT_FALSE(a.IsOpen());
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_EQ(platform::OpenFileCount(), 0u);
}

TEST(Files, ExistenceTests) {
  TempDir dir;
  WriteFileBytes(dir / "f", "x");
  EXPECT_TRUE(platform::PathExists(dir / "F"));
  EXPECT_TRUE(platform::PathExists(dir.Path()));
  // A directory exists but is not readable as a file. On Linux a read-only open() of a directory
  // succeeds, so a successful open() alone does not settle this.
  EXPECT_FALSE(platform::CanOpenForReading(dir.Path()));
  EXPECT_FALSE(platform::PathExists(""));
  // Deleting goes through the same name matching: F removes the file stored as f.
  EXPECT_TRUE(platform::DeleteFile(dir / "F"));
  EXPECT_FALSE(platform::PathExists(dir / "f"));
}

} // namespace
