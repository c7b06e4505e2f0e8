// Calls from today's terminals on a pseudo-terminal: a UTF-8 caller set by the sysop, and the
// "auto" setting against a terminal that answers the probe as a UTF-8 terminal does, as a CP437
// terminal does, or not at all. The art arrives as the caller's terminal can show it; an answer
// typed with DEL for Backspace, cursor keys and F1 is stored as the text the caller meant.
#include "support/pty_caller.h"
#include "support/survey_door.h"
#include "support/utf8_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::CallerOptions;
using testsupport::JoinLines;
using testsupport::PtyCaller;
using testsupport::SurveyDoor;
using testsupport::ValidUtf8;

// A frame, shades and a letter of the code page, as intro.ans holds them.
const std::string kArtCp437 = "\xc9\xcd\xbb \xb0\xb1\xb2\xdb Caf\x82";
const std::string kArtUtf8 = "\u2554\u2550\u2557 \u2591\u2592\u2593\u2588 Caf\u00e9";
const std::string kProbe = "\r\xE2\x94\x80\x1B[6n";
const std::string kQuestion = "What do you play?";
// "LORD" with a typo erased by DEL, then Up, Left, Delete, Home and F1 of xterm and the Linux
// console, then the rest: the caller meant "LORD, it is fun".
const std::string kTyped = "LORDx\x7f, it\x1b[A\x1b[D\x1b[3~\x1b[1~\x1bOP\x1b[[A is fun\r";
const std::string kMeant = "LORD, it is fun";

struct CharsetCall {
  const char *name;
  const char *setting;
  const char *reply; // the terminal's answer to the probe; nullptr: it asks nothing or is silent
  bool probed;
  bool utf8;
};

const CharsetCall kCalls[] = {
    {"Utf8", "utf-8", nullptr, false, true},
    {"AutoAnsweredByAUtf8Terminal", "auto", "\x1b[1;2R", true, true},
    {"AutoAnsweredByACp437Terminal", "auto", "\x1b[1;4R", true, false},
    {"AutoNotAnswered", "auto", nullptr, true, false},
};

class CharsetCallCase : public ::testing::TestWithParam<CharsetCall> {};

TEST_P(CharsetCallCase, ArtArrivesAsTheTerminalShowsItAndTheAnswerIsMeant) {
  const CharsetCall &c = GetParam();
  SurveyDoor door({kQuestion});
  door.Write("intro.ans", JoinLines({kArtCp437}));
  CallerOptions options = door.Call();
  options.environment.push_back({"HATCHWAY_CALLER_CHARSET", c.setting});
  PtyCaller caller(options);
  if (c.probed) {
    ASSERT_TRUE(caller.WaitFor(kProbe));
    if (c.reply)
      caller.Send(c.reply);
  }
  const size_t art = caller.After(c.utf8 ? kArtUtf8 : kArtCp437);
  ASSERT_NE(art, std::string::npos);
  caller.Send("\r");
  ASSERT_TRUE(caller.WaitFor(kQuestion, art));
  caller.Send(kTyped);
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_EQ(door.Read("curr_ans.txt"), JoinLines({kMeant}));
  EXPECT_EQ(door.Read("answ1.txt").find('\x1b'), std::string::npos);
  const std::string &seen = caller.Output();
  const size_t afterProbe = c.probed ? seen.find("\r   \r") + 5 : 0;
  ASSERT_NE(afterProbe, std::string::npos + 5);
  if (c.utf8)
    EXPECT_TRUE(ValidUtf8(seen.substr(afterProbe))) << "all the door sent after the probe";
  else
    EXPECT_EQ(seen.find("\u2554"), std::string::npos) << "CP437 goes out as it is";
}

INSTANTIATE_TEST_SUITE_P(Settings, CharsetCallCase, ::testing::ValuesIn(kCalls),
                         [](const auto &p) { return std::string(p.param.name); });

} // namespace
