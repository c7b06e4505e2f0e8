// A DOOR32.SYS call over a real TCP connection on 127.0.0.1: the BBS hands the door its telnet
// socket by number; the caller's client negotiates, reports its window size and ends lines in
// each of telnet's ways, and none of it reaches an answer. Then what the door left of the BBS's
// connection, and the same call with /FD, with a hang-up, on standard I/O and with a bad handle.
#include "support/survey_door.h"
#include "support/telnet_caller.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace {

using testsupport::HandOver;
using testsupport::JoinLines;
using testsupport::SurveyDoor;
using testsupport::TelnetCaller;

const std::string IAC = "\xff";
const std::string DO = IAC + "\xfd", WILL = IAC + "\xfb";
const std::string kTtype = "\x18", kEchoOption = "\x01", kSga = "\x03";
// 80 columns, 19 rows: the 19 is an XOFF byte inside the report.
const std::string kWindowSize = IAC + "\xfa\x1f" + std::string("\0\x50\0\x13", 4) + IAC + "\xf0";
const std::string kRefuseTtype = IAC + "\xfc" + kTtype;
const std::vector<std::string> kQuestions = {"First question?", "Second question?",
                                             "Third question?"};

std::string Door32Sys(const std::string &commType, const std::string &handle) {
  return JoinLines({commType, handle, "38400", "Test BBS 1.0", "1", "John Smith", "Sparky", "30",
                    "45", "1", "1"});
}

class TelnetCall : public ::testing::Test {
protected:
  TelnetCall() : door(kQuestions) {
    door.Write("ASK.CFG", JoinLines({"DOOR32.SYS", "Test BBS", "Sam", "Sysop", "14", "0", "10,0"}));
    door.Write("intro.ans", "Welcome to the caf\xff.\r\n");
  }
  std::unique_ptr<TelnetCaller> Call(const std::string &door32, HandOver how, bool fd) {
    door.Write("DOOR32.SYS", door32);
    testsupport::CallerOptions options;
    options.workDir = door.Path();
    options.arguments = {"ASK.CFG"};
    if (fd)
      options.arguments.push_back("/FD");
    return std::make_unique<TelnetCaller>(options, how, door / "stderr.txt");
  }
  size_t Through(TelnetCaller &caller, const std::string &text, size_t from) {
    const size_t at = caller.After(text, from);
    EXPECT_NE(at, std::string::npos) << "never arrived: " << text << "; the door said: "
                                     << door.Read("stderr.txt");
    return at == std::string::npos ? caller.Output().size() : at;
  }
  size_t PastIntro(TelnetCaller &caller) {
    return Through(caller, "> to Continue ", Through(caller, "Welcome to the caf", 0));
  }
  std::string Answers(const std::vector<std::string> &answers) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < answers.size(); ++i) {
      lines.push_back(kQuestions[i]);
      lines.push_back(answers[i]);
    }
    lines.push_back(std::string(45, '-'));
    return JoinLines(lines);
  }

  // The whole call of a telnet client, with the door on the socket the BBS handed over.
  void TelnetClientCall(TelnetCaller &caller) {
    caller.Send(DO + kEchoOption + DO + kSga + WILL + "\x1f" + kWindowSize + DO + kTtype);
    size_t at = PastIntro(caller);
    caller.Send("\r");
    caller.Send(std::string(1, '\0')); // CR NUL, the NUL in a send of its own
    at = Through(caller, kQuestions[0], at);
    caller.Send("Fi" + IAC);              // a command cut in two
    caller.Send("\xf1" "rst" + IAC + "\xfd"); // NOP, then a DO cut before its option
    caller.Send(kTtype + "\r" + std::string(1, '\0'));
    at = Through(caller, kQuestions[1], at);
    caller.Send("Sec" + kWindowSize + "ond\r"); // the window size in the middle of an answer
    caller.Send("\n");
    at = Through(caller, kQuestions[2], at);
    caller.Send("3 * star" + DO + kEchoOption + "\r\n");
  }

  // What the caller received, less the doubled 255s and the one refusal: no telnet command.
  static void ExpectOnlyOneRefusal(const std::string &seen) {
    std::string rest = seen;
    size_t refusals = 0;
    for (size_t at; (at = rest.find(kRefuseTtype)) != std::string::npos; ++refusals)
      rest.erase(at, kRefuseTtype.size());
    EXPECT_EQ(refusals, 1u);
    EXPECT_NE(rest.find("caf\xff\xff."), std::string::npos) << "the intro's 255, doubled";
    for (size_t at; (at = rest.find("\xff\xff")) != std::string::npos;)
      rest.erase(at, 2);
    EXPECT_EQ(rest.find(IAC), std::string::npos) << "a telnet command the door started";
  }

  void ExpectBbsSideUntouched(TelnetCaller &caller) {
    EXPECT_EQ(fcntl(caller.BbsSocket(), F_GETFL), caller.BbsFlagsFound());
    const size_t before = caller.Output().size();
    ASSERT_EQ(send(caller.BbsSocket(), "back at the BBS", 15, MSG_NOSIGNAL), 15);
    EXPECT_TRUE(caller.WaitFor("back at the BBS", before));
  }

  SurveyDoor door;
};

TEST_F(TelnetCall, NegotiationAndLineEndsNeverReachTheAnswers) {
  for (bool fd : {false, true}) {
    SCOPED_TRACE(fd ? "with /FD" : "without /FD");
    auto caller = Call(Door32Sys("2", std::to_string(TelnetCaller::kBbsFd)),
                       HandOver::Descriptor, fd);
    TelnetClientCall(*caller);
    EXPECT_EQ(caller->WaitForDoorEnd(), 0);
    EXPECT_EQ(door.Read("curr_ans.txt"), JoinLines({"First", "Second", "3 * star"}));
    ExpectOnlyOneRefusal(caller->Output());
    ExpectBbsSideUntouched(*caller);
    EXPECT_EQ(door.Read("DOOR32.SYS"),
              Door32Sys("2", std::to_string(TelnetCaller::kBbsFd))); // never written back
  }
  EXPECT_EQ(door.Read("answ1.txt"), Answers({"First", "Second", "3 * star"}) +
                                        Answers({"First", "Second", "3 * star"}));
}

TEST_F(TelnetCall, AHangUpEndsTheCall) {
  auto caller = Call(Door32Sys("2", std::to_string(TelnetCaller::kBbsFd)), HandOver::Descriptor,
                     false);
  PastIntro(*caller);
  caller->HangUp();
  EXPECT_EQ(caller->WaitForDoorEnd(), 0);
  EXPECT_FALSE(std::filesystem::exists(door / "answ1.txt"));
}

TEST_F(TelnetCall, CommTypeZeroWithFdTalksOnStandardIo) {
  auto caller = Call(Door32Sys("0", "0"), HandOver::StandardIo, true);
  size_t at = PastIntro(*caller);
  EXPECT_NE(caller->Output().find("caf\xff."), std::string::npos); // no telnet here: one 255
  caller->Send("\r");
  for (size_t i = 0; i < kQuestions.size(); ++i) {
    at = Through(*caller, kQuestions[i], at);
    caller->Send("plain " + std::to_string(i + 1) + "\r");
  }
  EXPECT_EQ(caller->WaitForDoorEnd(), 0);
  EXPECT_EQ(door.Read("curr_ans.txt"), JoinLines({"plain 1", "plain 2", "plain 3"}));
}

TEST_F(TelnetCall, AHandleThatIsNoSocketIsError68WithItsCause) {
  // Descriptor 7 is the BBS's socket, but the file says 9, which is not open.
  auto caller = Call(Door32Sys("2", "9"), HandOver::Descriptor, false);
  EXPECT_EQ(caller->WaitForDoorEnd(), 0);
  const std::string errors = door.Read("stderr.txt");
  EXPECT_NE(errors.find("error 68"), std::string::npos) << errors;
  EXPECT_NE(errors.find("descriptor 9 is not open"), std::string::npos) << errors;
  EXPECT_NE(door.Read("HATCHWAY.ERR").find("ERROR #  68  in Line 32  ON "), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(door / "answ1.txt"));
}

} // namespace
