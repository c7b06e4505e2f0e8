// The command tail and the first configuration line, read without running a call.
#include "door/command_tail.h"
#include "door/config_file.h"
#include "door/drop_kind.h"
#include "door/hatchway.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// An environment variable set (or unset) for one case, put back afterwards.
class ScopedEnv {
public:
  // No value means the variable is unset for the case, which differs from setting it to an empty
  // text. Only the pointer to the name is kept, so the name must outlive the object, as a literal
  // does.
  ScopedEnv(const char *name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate what
    // getenv returned.
    if (const char *old = std::getenv(name))
      old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // An empty old_ means the variable did not exist before, so it is removed again and not left
  // behind as an empty one.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  const char *name_;
  std::optional<std::string> old_;
};

struct TailCase {
  const char *tail;
  std::optional<std::string> irqEnv; // IRQ in the environment
  std::string configPath;
  int16_t localRun, irqOption, irqNumber, fossil;
};

// A number after "/" or "*" sets irqOption and irqNumber, while "/FD" sets irqOption and fossil
// and leaves the number 0. An option and LOCAL count only as items of their own: "/fdoors/ask.cfg"
// and "LOCALBBS" are paths. A lone LOCAL is both the path and the local run.
TEST(CommandTail, ItemsOfTheTail) {
  const TailCase cases[] = {
      {"C:\\DOORS\\ASK.CFG /5 /FD", {}, "C:\\DOORS\\ASK.CFG", 0, 1, 5, 1},
      {"ask.cfg /fd", {}, "ASK.CFG", 0, 1, 0, 1},
      {"ASK.CFG /10", {}, "ASK.CFG", 0, 1, 10, 0},
      {"ASK.CFG /%IRQ%", std::string("7"), "ASK.CFG", 0, 1, 7, 0},
      {"ASK.CFG /%IRQ%", std::nullopt, "ASK.CFG", 0, 1, 0, 0},
      {"ASK.CFG %IRQ%", std::string("7"), "ASK.CFG", 0, 0, 0, 0},
      {"ASK.CFG LOCAL", {}, "ASK.CFG", 1, 0, 0, 0},
      {"ask.cfg local", {}, "ASK.CFG", 1, 0, 0, 0},
      {"LOCAL", {}, "LOCAL", 1, 0, 0, 0},
      {"local /fd", {}, "LOCAL", 1, 1, 0, 1},
      {"LOCALBBS", {}, "LOCALBBS", 0, 0, 0, 0},
      {"/usr/local/bbs/ask.cfg", {}, "/USR/LOCAL/BBS/ASK.CFG", 0, 0, 0, 0},
      {"C:\\LOCALBBS\\ASK.CFG", {}, "C:\\LOCALBBS\\ASK.CFG", 0, 0, 0, 0},
      {"/fdoors/ask.cfg", {}, "/FDOORS/ASK.CFG", 0, 0, 0, 0},
      {"/srv/bbs/ask.cfg /FD", {}, "/SRV/BBS/ASK.CFG", 0, 1, 0, 1},
      {"   ASK.CFG    /3", {}, "ASK.CFG", 0, 1, 3, 0},
      {"ASK.CFG *5", {}, "ASK.CFG", 0, 1, 5, 0},
      {"ASK.CFG *", {}, "ASK.CFG", 0, 1, 0, 0},
      {"ASK.CFG *%IRQ%", std::string("4"), "ASK.CFG", 0, 1, 4, 0},
      {"ASK.CFG", {}, "ASK.CFG", 0, 0, 0, 0},
      {"", {}, "", 0, 0, 0, 0},
      {"   ", {}, "", 0, 0, 0, 0},
  };
  for (const TailCase &c : cases) {
    // Set before the parse and put back at the end of each round, so the "7" of one row cannot
    // reach the next; rows with {} run with IRQ unset.
    ScopedEnv irq("IRQ", c.irqEnv);
    CommandTailItems items = ParseCommandTail(c.tail);
    SCOPED_TRACE(std::string("tail \"") + c.tail + "\"");
    EXPECT_EQ(items.configPath, c.configPath);
    EXPECT_EQ(items.localRun, c.localRun);
    EXPECT_EQ(items.irqOption, c.irqOption);
    EXPECT_EQ(items.irqNumber, c.irqNumber);
    EXPECT_EQ(items.fossil, c.fossil);
  }
}

// IsLocalRun takes no argument, so each tail has to go through the process-wide setting first.
TEST(CommandTail, IsLocalRunReadsTheProcessTail) {
  const std::pair<const char *, bool> cases[] = {
      {"LOCAL", true},
      {"ASK.CFG LOCAL", true},
      {"/usr/local/bbs/ask.cfg", false},
      {"/bbs/LOCALBBS/ask.cfg /FD", false},
      {"", false},
  };
  for (const auto &[tail, local] : cases) {
    platform::SetCommandTail(tail);
    EXPECT_EQ(IsLocalRun(), local) << tail;
  }
  // Leaves the process-wide tail empty for later tests, whichever row comes last.
  platform::SetCommandTail("");
}

struct LineOneCase {
  const char *line;
  // The variables of the case; one without a value is unset, and its token then vanishes from the
  // path.
  std::vector<std::pair<const char *, std::optional<std::string>>> env;
  const char *path;
};

// The line is put in upper case before its tokens are replaced: "%pcbdrive%" is still found, and a
// value such as "/bbs/node1/" keeps its lower case.
TEST(ConfigurationLineOne, TrimUpperCaseAndTokens) {
  const LineOneCase cases[] = {
      {"%pcbdrive%%pcbdir%pcboard.sys",
       {{"PCBDRIVE", std::string("C:")}, {"PCBDIR", std::string("\\PCB\\")}},
       "C:\\PCB\\PCBOARD.SYS"},
      // Only the first occurrence of a token is replaced.
      {"\\node%PCBNODE%\\%PCBNODE%\\door.sys", {{"PCBNODE", std::string("3")}},
       "\\NODE3\\%PCBNODE%\\DOOR.SYS"},
      // The value goes in exactly as the environment holds it, lower case and all.
      {"%PCBDIR%door.sys", {{"PCBDIR", std::string("/bbs/node1/")}}, "/bbs/node1/DOOR.SYS"},
      {"%WCNODEID%\\userinfo.dat", {{"WCNODEID", std::nullopt}}, "\\USERINFO.DAT"},
      {"  c:\\bbs\\door.sys  ", {}, "C:\\BBS\\DOOR.SYS"},
      // In the order PCBDRIVE, PCBDIR, PCBNODE, WCNODEID.
      {"%WCNODEID%%PCBNODE%%PCBDIR%%PCBDRIVE%",
       {{"PCBDRIVE", std::string("d")},
        {"PCBDIR", std::string("c")},
        {"PCBNODE", std::string("b")},
        {"WCNODEID", std::string("a")}},
       "abcd"},
  };
  for (const LineOneCase &c : cases) {
    // Held by pointer because a growing vector would copy the ScopedEnv objects and destroy the
    // old ones, and each destructor would put its variable back before DropPathFromLine reads it.
    std::vector<std::unique_ptr<ScopedEnv>> env;
    for (const auto &[name, value] : c.env)
      env.push_back(std::make_unique<ScopedEnv>(name, value));
    EXPECT_EQ(DropPathFromLine(c.line), c.path) << c.line;
  }
}

// Only the file name decides: a folder called DORINFO does not make DOOR.TXT a match. DORINFO
// matches with or without a digit after it, and a path shorter than the names, such as "SYS",
// finds no row.
TEST(DropKind, TheFirstMatchingNameWins) {
  const std::pair<const char *, const char *> cases[] = {
      {"C:\\PCB\\PCBOARD.SYS", "PCBOARD.SYS"},
      {"C:\\PCB\\USERS.SYS", "USERS.SYS"},
      {"C:\\BBS\\DOOR.SYS", "DOOR.SYS"},
      {"C:\\RA\\CALLINFO.BBS", "CALLINFO.BBS"},
      {"C:\\RA\\DORINFO1.DEF", "DORINFO"},
      {"C:\\RA\\DORINFO.DEF", "DORINFO"},
      {"DORINFO2.DEF", "DORINFO"},
      {"C:\\SF\\SFDOORS.DAT", "SFDOORS.DAT"},
      {"C:\\WC\\USERINFO.DAT", "USERINFO.DAT"},
      {"C:\\GT\\GTUSER.BBS", "GTUSER.BBS"},
      {"C:\\TRI\\TRIBBS.SYS", "TRIBBS.SYS"},
      {"C:\\RA\\CALLINFO.TXT", nullptr},
      {"C:\\DORINFO\\DOOR.TXT", nullptr},
      {"", nullptr},
      {"SYS", nullptr},
  };
  for (const auto &[path, name] : cases) {
    const DropKindRow *row = FindDropKind(path);
    if (!name) {
      EXPECT_EQ(row, nullptr) << path;
      continue;
    }
    // Must stop the test here, since the next check reads through the pointer.
    ASSERT_NE(row, nullptr) << path;
    EXPECT_EQ(row->name, name) << path;
  }
}

} // namespace
