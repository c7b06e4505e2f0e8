// A DOOR32.SYS telnet call from a UTF-8 terminal over a real TCP connection on 127.0.0.1: the
// character set is turned to UTF-8 before telnet's 255 doubling, so the art arrives as valid
// UTF-8 with no raw 255, and telnet commands cut into a typed character, or into a key's escape
// sequence, are taken out before the character is put together. With "auto", the terminal's
// answer to the probe comes through the telnet decoder too.
#include "support/survey_door.h"
#include "support/utf8_check.h"
#include "support/telnet_caller.h"

#include <gtest/gtest.h>

namespace {

using testsupport::HandOver;
using testsupport::JoinLines;
using testsupport::SurveyDoor;
using testsupport::ValidUtf8;
using testsupport::TelnetCaller;

const std::string IAC = "\xff";
const std::string kNop = IAC + "\xf1";
const std::string kDoTtype = IAC + "\xfd\x18", kRefuseTtype = IAC + "\xfc\x18";
const std::string kWindowSize = IAC + "\xfa\x1f" + std::string("\0\x50\0\x19", 4) + IAC + "\xf0";
// A frame, a shade and byte 255 of the code page (a no-break space), and as UTF-8.
const std::string kArtCp437 = "\xc9\xcd\xbb \xb1 caf\xff.";
const std::string kArtUtf8 = "\u2554\u2550\u2557 \u2592 caf\u00a0.";
const std::string kProbe = "\r\xE2\x94\x80\x1B[6n";
const std::string kQuestion = "What do you play?";

class TelnetCharsetCall : public ::testing::TestWithParam<const char *> {
protected:
  TelnetCharsetCall() : door({kQuestion}) {
    door.Write("ASK.CFG", JoinLines({"DOOR32.SYS", "Test BBS", "Sam", "Sysop", "14", "0", "10,0"}));
    door.Write("DOOR32.SYS",
               JoinLines({"2", std::to_string(TelnetCaller::kBbsFd), "38400", "Test BBS 1.0", "1",
                          "John Smith", "Sparky", "30", "45", "1", "1"}));
    door.Write("intro.ans", JoinLines({kArtCp437}));
  }
  std::unique_ptr<TelnetCaller> Call(const std::string &setting) {
    testsupport::CallerOptions options;
    options.workDir = door.Path();
    options.arguments = {"ASK.CFG"};
    options.environment.push_back({"HATCHWAY_CALLER_CHARSET", setting});
    return std::make_unique<TelnetCaller>(options, HandOver::Descriptor, door / "stderr.txt");
  }

  SurveyDoor door;
};

TEST_P(TelnetCharsetCall, ArtIsUtf8AndTypedCharactersSurviveTelnetCommands) {
  const std::string setting = GetParam();
  auto caller = Call(setting);
  caller->Send(kDoTtype + kWindowSize);
  if (setting == "auto") {
    ASSERT_TRUE(caller->WaitFor(kProbe));
    caller->Send("\x1b[1;" + kNop); // the report cut by a command and a window size
    caller->Send(kWindowSize + "2R");
  }
  const size_t art = caller->After(kArtUtf8);
  ASSERT_NE(art, std::string::npos) << "the art never arrived as UTF-8";
  caller->Send("\r");
  ASSERT_TRUE(caller->WaitFor(kQuestion, art));
  // "Caf", an é cut by a window size, "ex" and DEL, a Left arrow cut by a NOP, " ole" and a box
  // line (U+2500) cut by a NOP. The survey takes ASCII only and refuses the é and the line: no
  // byte of them, or of the commands inside them, may reach the answer.
  caller->Send("Caf\xc3");
  caller->Send(kWindowSize);
  caller->Send("\xa9" "ex\x7f\x1b[" + kNop);
  caller->Send("D ole\xe2\x94" + kNop);
  caller->Send("\x80\r");
  EXPECT_EQ(caller->WaitForDoorEnd(), 0);
  EXPECT_EQ(door.Read("curr_ans.txt"), JoinLines({"Cafe ole"}));

  // The door's one telnet command is its refusal of TTYPE; every other byte is UTF-8.
  std::string seen = caller->Output();
  const size_t refusal = seen.find(kRefuseTtype);
  ASSERT_NE(refusal, std::string::npos);
  seen.erase(refusal, kRefuseTtype.size());
  EXPECT_EQ(seen.find(IAC), std::string::npos) << "a raw 255 went out";
  EXPECT_TRUE(ValidUtf8(seen));
}

INSTANTIATE_TEST_SUITE_P(Settings, TelnetCharsetCall, ::testing::Values("utf-8", "auto"),
                         [](const ::testing::TestParamInfo<const char *> &setting) {
                           return std::string(setting.param) == "auto" ? "Auto" : "Utf8";
                         });

} // namespace
