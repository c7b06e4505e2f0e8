// The sysop attaches to a running call from a terminal of their own: `askwell --console` lists
// the call, `--console 1` shows its local screen and takes the sysop's keys, Ctrl-] detaches and
// the call goes on, and the end of the call is the attached console's last picture.
#include "platform/call_directory.h"
#include "platform/control_message.h"
#include "support/pty_caller.h"
#include "support/survey_door.h"
#include "support/sysop_terminal.h"
#include "support/temp_dir.h"
#include "support/terminal_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <termios.h>

namespace {

using testsupport::PtyCaller;
using testsupport::SurveyDoor;

// The questionnaire and the waits both build their text here, so a question the tests wait for
// matches the one the door was given, letter by letter.
std::string QuestionText(int n) { return "Question " + std::to_string(n) + ": what do you say?"; }

// The bytes a terminal sends for these keys: Up and F5 as xterm sends them, and Ctrl-] as the
// single control byte 0x1d.
const char *const kUp = "\x1b[A";
const char *const kF5 = "\x1b[15~";
const char *const kDetach = "\x1d";

// The door and the `askwell --console` client meet only through the run directory, so each test
// gets a fresh one and its listings hold no call of another test. Both directories are fixture
// members and so outlive the PtyCaller objects in a test's body.
class ConsoleAttach : public ::testing::Test {
protected:
  testsupport::CallerOptions CallOptions() {
    testsupport::CallerOptions options = door_.Call();
    options.environment.push_back({"HATCHWAY_RUN_DIR", runDir_.Path()});
    return options;
  }
  // `askwell --console WORDS` on a terminal of its own, as the sysop runs it.
  testsupport::CallerOptions Console(std::vector<std::string> words) {
    // With no words the command line is just `--console`, which lists the calls; a node such as
    // "1", or "1:PID", attaches.
    testsupport::CallerOptions options;
    options.workDir = runDir_.Path();
    options.arguments = {"--console"};
    options.arguments.insert(options.arguments.end(), words.begin(), words.end());
    // PS1 is there for the F5 test: its prompt is the text that shows the shell has started on the
    // client's terminal.
    options.environment = {{"HATCHWAY_RUN_DIR", runDir_.Path()},
                           {"TERM", "xterm-256color"},
                           {"SHELL", "/bin/sh"},
                           {"PS1", "sysop-shell> "}};
    // The terminal starts in line mode with echo, so Raw() can tell the client's change of modes
    // and its putting them back.
    options.cookedLine = true;
    return options;
  }
  // The listing, asked again until it shows `text` (the door takes a key in its own time).
  bool ListingShows(const std::string &text) {
    // Each try runs a new listing to its end, and that run is the only pause between tries. After
    // 100 tries without the text the answer is false.
    for (int tries = 0; tries < 100; ++tries) {
      PtyCaller list(Console({}));
      list.WaitForExit();
      if (list.Output().find(text) != std::string::npos)
        return true;
    }
    return false;
  }
  static bool Raw(const PtyCaller &terminal) {
    // Both bits must be clear: a terminal with line editing off but echo still on is not raw.
    // Modes that cannot be read count as not raw too.
    termios modes{};
    return terminal.LineModes(modes) && (modes.c_lflag & (ICANON | ECHO)) == 0;
  }
  // Three questions give a test two answers after which the call is still running; the third ends
  // it.
  SurveyDoor door_{{QuestionText(1), QuestionText(2), QuestionText(3)}};
  testsupport::TempDir runDir_;
};

TEST_F(ConsoleAttach, ListAttachDetachAgainKillAndTheEndOfTheCall) {
  PtyCaller caller(CallOptions());
  ASSERT_TRUE(caller.WaitFor(QuestionText(1)));

  // Listed before anyone attaches: the row holds the node, then the door's process number, the
  // same number that "1:PID" takes.
  PtyCaller list(Console({}));
  EXPECT_EQ(list.WaitForExit(), 0);
  EXPECT_NE(list.Output().find("   1  " + std::to_string(caller.Pid())), std::string::npos)
      << list.Output();
  EXPECT_NE(list.Output().find("Test Caller1"), std::string::npos);

  {
    // The inner scope ends this client before the next one attaches, so the later attach meets a
    // call with no console.
    PtyCaller sysop(Console({"1"}));
    ASSERT_TRUE(sysop.WaitFor(QuestionText(1))) << "the local screen";
    ASSERT_TRUE(sysop.WaitFor("HOME=Help")) << "and the status line";
    EXPECT_TRUE(Raw(sysop)) << "the sysop's terminal is raw while attached";
    sysop.Send(kUp); // five minutes more for the caller
    // 60 minutes and the five of the Up key make 65. Waiting for it in the listing also makes sure
    // the door has taken the key before Ctrl-] is sent.
    ASSERT_TRUE(ListingShows("Test Caller1              65"));
    sysop.Send(kDetach);
    EXPECT_EQ(sysop.WaitForExit(), 0);
    EXPECT_NE(sysop.Output().find("[detached from node 1"), std::string::npos);
    EXPECT_FALSE(Raw(sysop)) << "and put back as it was";
  }
  caller.Send("one\r");
  ASSERT_TRUE(caller.WaitFor(QuestionText(2))) << "the call answers on";

  {
    // This terminal is new and its output starts empty, so question 2 can only come from the
    // picture drawn for this attach.
    PtyCaller sysop(Console({"1"}));
    ASSERT_TRUE(sysop.WaitFor(QuestionText(2))) << "a second attach";
    // SIGKILL cannot be caught, so the client has no chance to say that it leaves; the door has to
    // cope with a connection that just ends. The exit code is left unchecked for the same reason.
    kill(sysop.Pid(), SIGKILL);
    sysop.WaitForExit();
  }
  caller.Send("two\r");
  ASSERT_TRUE(caller.WaitFor(QuestionText(3))) << "a killed client leaves the call going";

  PtyCaller sysop(Console({"1"}));
  ASSERT_TRUE(sysop.WaitFor(QuestionText(3)));
  caller.Send("three\r");
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_EQ(sysop.WaitForExit(), 0);
  // Searched from the end, because the last picture is what counts; the client's own closing line
  // must come after it.
  const size_t farewell = sysop.Output().rfind("reloads.");
  ASSERT_NE(farewell, std::string::npos) << "the end of call's messages are the last picture";
  EXPECT_NE(sysop.Output().find("The call on node 1 has ended.", farewell), std::string::npos);
  EXPECT_EQ(door_.Read("curr_ans.txt"), "one\r\ntwo\r\nthree\r\n");
  const std::vector<std::string> lines = testsupport::SplitLines(door_.Read("DOOR.SYS"));
  ASSERT_GE(lines.size(), 19u);
  const int left = std::stoi(lines[18]);
  EXPECT_GE(left, testsupport::kSurveyMinutesLeft + 5 - 1) << "the sysop's five minutes";
  EXPECT_LE(left, testsupport::kSurveyMinutesLeft + 5);
}

TEST_F(ConsoleAttach, AnAttachTakesOverTheNamedConsoleAndGivesItBackOnDetach) {
  testsupport::SysopTerminal console;
  testsupport::CallerOptions options = CallOptions();
  options.environment.push_back({"HATCHWAY_CONSOLE", console.Name()});
  PtyCaller caller(options);
  ASSERT_TRUE(caller.WaitFor(QuestionText(1)));
  // The named console must have drawn the call before the attach; otherwise there would be nothing
  // to take over and no modes to put back.
  ASSERT_TRUE(console.WaitFor("HOME=Help"));
  {
    PtyCaller sysop(Console({"1"}));
    ASSERT_TRUE(sysop.WaitFor("HOME=Help"));
    EXPECT_TRUE(console.WaitFor("Another sysop console has taken this call"));
    EXPECT_TRUE(console.TermiosAsFound()) << "put back while it waits";
    // A listing only asks: run in the middle of an attach, it reports the console as attached and
    // leaves it in place, as the detach below still works.
    PtyCaller list(Console({}));
    EXPECT_EQ(list.WaitForExit(), 0);
    EXPECT_NE(list.Output().find("attached"), std::string::npos) << list.Output();
    sysop.Send(kDetach);
    EXPECT_EQ(sysop.WaitForExit(), 0);
  }
  // Question 2 was not on the screen before this answer, so finding it on the named console shows
  // drawing that began after the detach.
  caller.Send("one\r");
  EXPECT_TRUE(console.WaitFor(QuestionText(2))) << "the named console has the call again";
  EXPECT_FALSE(console.TermiosAsFound());
}

TEST_F(ConsoleAttach, AnEarlierAttachIsToldOfTheTakeOverAndGetsTheCallBack) {
  PtyCaller caller(CallOptions());
  ASSERT_TRUE(caller.WaitFor(QuestionText(1)));
  PtyCaller first(Console({"1"}));
  ASSERT_TRUE(first.WaitFor("HOME=Help"));
  {
    PtyCaller second(Console({"1"}));
    ASSERT_TRUE(second.WaitFor("HOME=Help"));
    // The client that loses the call stays running and waits; it is the same process that draws
    // again further down.
    EXPECT_TRUE(first.WaitFor("another console has taken the call on node 1"));
    second.Send(kDetach);
    EXPECT_EQ(second.WaitForExit(), 0);
  }
  // Taken before the caller answers, so only what the first console receives from here on counts
  // as drawn again.
  const size_t back = first.Output().size();
  caller.Send("one\r");
  EXPECT_TRUE(first.WaitFor(QuestionText(2), back)) << "drawn on the first again";
  first.Send(kDetach);
  EXPECT_EQ(first.WaitForExit(), 0);
}

TEST_F(ConsoleAttach, F5RunsTheShellInTheClientAndRefusesAnAttachMeanwhile) {
  PtyCaller caller(CallOptions());
  ASSERT_TRUE(caller.WaitFor(QuestionText(1)));
  PtyCaller sysop(Console({"1"}));
  ASSERT_TRUE(sysop.WaitFor("HOME=Help"));
  sysop.Send(kF5);
  // The caller is told of the pause, and the prompt then appears on the client's terminal, which
  // is where the shell's input and output go.
  ASSERT_TRUE(caller.WaitFor("Sysop has exited to DOS"));
  ASSERT_TRUE(sysop.WaitFor("sysop-shell> "));
  // The terminal echoes the typed line with `$(id -u)` unexpanded, so the text with the number in
  // it can come only from a shell that ran the command. It also shows that the shell runs as the
  // user of the test.
  sysop.Send("echo shell-of-$(id -u)\n");
  ASSERT_TRUE(sysop.WaitFor("shell-of-" + std::to_string(geteuid())));
  {
    PtyCaller late(Console({"1"}));
    EXPECT_EQ(late.WaitForExit(), 1);
    EXPECT_NE(late.Output().find("shell is running"), std::string::npos) << late.Output();
  }
  sysop.Send("exit\n");
  ASSERT_TRUE(caller.WaitFor("I'm back. Thanks for waiting!"));
  caller.Send("\r"); // the shell's return waits for Enter
  // "HOME=Help" is already in the output from the first attach; the search has to start here to
  // find the new drawing.
  const size_t after = sysop.Output().size();
  EXPECT_TRUE(sysop.WaitFor("HOME=Help", after)) << "the console is drawn again";
  sysop.Send(kDetach);
  EXPECT_EQ(sysop.WaitForExit(), 0);
}

TEST_F(ConsoleAttach, WhileTheNamedConsolesShellRunsAnAttachIsRefused) {
  testsupport::SysopTerminal console;
  testsupport::CallerOptions options = CallOptions();
  options.environment.push_back({"HATCHWAY_CONSOLE", console.Name()});
  // Here the shell belongs to the door's named console, so SHELL goes into the door's environment
  // and not into a client's.
  options.environment.push_back({"SHELL", "/bin/sh"});
  PtyCaller caller(options);
  ASSERT_TRUE(caller.WaitFor(QuestionText(1)));
  ASSERT_TRUE(console.WaitFor("HOME=Help"));
  console.Type(kF5);
  ASSERT_TRUE(caller.WaitFor("Sysop has exited to DOS"));
  {
    PtyCaller late(Console({"1"}));
    EXPECT_EQ(late.WaitForExit(), 1);
    EXPECT_NE(late.Output().find("shell is running"), std::string::npos) << late.Output();
  }
  console.Type("exit\n");
  EXPECT_TRUE(caller.WaitFor("I'm back. Thanks for waiting!"));
}

TEST_F(ConsoleAttach, TwoDoorsOnOneNodeAreListedAndOneIsPickedByItsProcess) {
  // Both processes run from one door directory on the same node number, so the process number is
  // all that tells them apart.
  PtyCaller first(CallOptions());
  PtyCaller second(CallOptions());
  ASSERT_TRUE(first.WaitFor(QuestionText(1)));
  ASSERT_TRUE(second.WaitFor(QuestionText(1)));
  {
    PtyCaller ambiguous(Console({"1"}));
    EXPECT_EQ(ambiguous.WaitForExit(), 1);
    EXPECT_NE(ambiguous.Output().find("several doors on node 1"), std::string::npos);
    EXPECT_NE(ambiguous.Output().find(std::to_string(first.Pid())), std::string::npos);
    EXPECT_NE(ambiguous.Output().find(std::to_string(second.Pid())), std::string::npos);
  }
  // NODE:PID picks the second door where the bare node number was refused.
  PtyCaller sysop(Console({"1:" + std::to_string(second.Pid())}));
  ASSERT_TRUE(sysop.WaitFor("HOME=Help"));
  sysop.Send(kDetach);
  EXPECT_EQ(sysop.WaitForExit(), 0);
}

TEST_F(ConsoleAttach, ARunDirectoryThatCannotBeUsedIsOneLineAndTheCallGoesOn) {
  testsupport::TempDir elsewhere;
  const std::string link = elsewhere / "link";
  // The link points to a directory that exists, so what is refused is the link itself and not a
  // missing place.
  ASSERT_EQ(symlink(elsewhere.Path().c_str(), link.c_str()), 0);
  // Built from door_.Call() and not CallOptions(), so that the link is the only run directory in
  // the environment.
  testsupport::CallerOptions options = door_.Call();
  options.environment.push_back({"HATCHWAY_RUN_DIR", link});
  PtyCaller caller(options);
  ASSERT_TRUE(caller.WaitFor(QuestionText(1)));
  EXPECT_NE(caller.Output().find("sysop console socket not set up (" + link +
                                 " is a symbolic link); the call goes on\n"),
            std::string::npos)
      << "standard error is the line here";
  // Three answers are sent at once, ahead of the questions; each line still has to go to its own
  // question.
  caller.Send("one\rtwo\rthree\r");
  EXPECT_EQ(caller.WaitForExit(), 0);
  EXPECT_EQ(door_.Read("curr_ans.txt"), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(ConsoleAttach, NoCallOnTheNodeOrWordsItDoesNotKnowEndTheCommand) {
  struct Case {
    std::vector<std::string> words;
    int code;
    const char *says;
  };
  // No call runs here. A well-formed node without a call ends with 1; words that do not parse end
  // with 2: a node that is no number, a colon with no process after it, one word too many.
  for (const Case &c : {Case{{"7"}, 1, "no call on node 7"}, Case{{"x"}, 2, "usage"},
                        Case{{"1:"}, 2, "usage"}, Case{{"1", "2"}, 2, "usage"}}) {
    SCOPED_TRACE(c.words[0]);
    PtyCaller command(Console(c.words));
    EXPECT_EQ(command.WaitForExit(), c.code);
    EXPECT_NE(command.Output().find(c.says), std::string::npos) << command.Output();
  }
}

// A console that stops reading: the caller's call answers on as if nobody were attached, the
// door lets the console go once it has taken nothing for ten seconds, and a console that reads
// again before that gets the picture as it is.
class StalledConsole : public ConsoleAttach {
protected:
  static constexpr int kPages = 7;
  // An introduction of several pages, every cell of them in a colour of its own: each page is
  // more than a pseudo-terminal holds, so a console that reads nothing is full after the first.
  void WriteColourfulIntro() {
    std::string intro;
    // With seven pages this is 7 * 21 + 20 = 167 lines: seven full pages, each ending in the
    // Continue-or-Exit prompt, then 20 lines before the last Enter prompt.
    // CallerPagesOnAndAnswers() counts on exactly these prompts.
    for (int line = 0; line < kPages * 21 + 20; ++line) {
      for (int column = 0; column < 79; ++column)
        intro += "\x1b[" + std::to_string((line + column) % 2) + ";3" +
                 std::to_string(1 + column % 7) + ";4" + std::to_string(line % 8) + "m" +
                 static_cast<char>('A' + (line + column) % 26);
      intro += "\x1b[0m\r\n";
    }
    door_.Write("intro.ans", intro);
  }
  // The caller reads every page of the introduction and answers the first question.
  static void CallerPagesOnAndAnswers(PtyCaller &caller, const std::string &answer) {
    // The search starts from the beginning of the output, so a first prompt the test has already
    // waited for is found again. From there `at` moves past each match, and no prompt is counted
    // twice. A failed ASSERT leaves only this helper, not the test.
    size_t at = 0;
    for (int page = 1; page <= kPages; ++page) {
      at = caller.After(" to Continue or (", at);
      ASSERT_NE(at, std::string::npos) << "page " << page << " of the introduction";
      caller.Send("\r");
    }
    at = caller.After("> to Continue ", at);
    ASSERT_NE(at, std::string::npos) << "the introduction's last prompt";
    caller.Send("\r");
    at = caller.After(QuestionText(1), at);
    ASSERT_NE(at, std::string::npos);
    caller.Send(answer);
    // The keys went out together, but each must come back in the answer colour after the one
    // before it: the door still echoes to the caller while the console is stuck.
    for (const char key : answer) {
      at = caller.After(testsupport::kAnswerColour + std::string(1, key), at);
      ASSERT_NE(at, std::string::npos) << "the caller's echo of " << key;
    }
    caller.Send("\r");
    ASSERT_TRUE(caller.WaitFor(QuestionText(2), at));
  }
  // Whether the call on node 1 has a console attached, as the door answers the listing.
  bool Attached() {
    std::vector<std::string> ignored;
    // The seventh status word is "1" while a console is attached. No call, or a call that does not
    // answer, counts as not attached too, which is why the tests play the call on after LetGo().
    const auto calls = platform::ListRunningCalls(runDir_.Path(), geteuid(), ignored);
    return !calls.empty() && calls[0].answered && calls[0].status.size() > 6 &&
           calls[0].status[6] == "1";
  }
  // Waits, with patience to spare over the door's ten seconds, for the door to let it go.
  bool LetGo() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (Attached()) {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
  }
  // The rest of the call as the caller goes on: two more answers, the exit code, the answers
  // stored and the drop file written back.
  void CallEndsNormally(PtyCaller &caller) {
    // Expects question 2 on the screen and "one" as the first answer. No test that ends here
    // presses Up, so the minutes left may only stay or drop by one.
    caller.Send("two\r");
    ASSERT_TRUE(caller.WaitFor(QuestionText(3)));
    caller.Send("three\r");
    EXPECT_EQ(caller.WaitForExit(), 0);
    EXPECT_EQ(door_.Read("curr_ans.txt"), "one\r\ntwo\r\nthree\r\n");
    const std::vector<std::string> lines = testsupport::SplitLines(door_.Read("DOOR.SYS"));
    ASSERT_GE(lines.size(), 19u);
    EXPECT_LE(std::stoi(lines[18]), testsupport::kSurveyMinutesLeft);
    EXPECT_GE(std::stoi(lines[18]), testsupport::kSurveyMinutesLeft - 1);
  }
};

TEST_F(StalledConsole, AStoppedClientIsLetGoWhileTheCallAnswersOnAndPutsItsTerminalBack) {
  WriteColourfulIntro();
  PtyCaller caller(CallOptions());
  ASSERT_TRUE(caller.WaitFor(" to Continue or ("));
  PtyCaller sysop(Console({"1"}));
  ASSERT_TRUE(sysop.WaitFor("HOME=Help"));
  // Unlike a killed client, a stopped one keeps its connection open but reads nothing, so the door
  // can notice it only by output that is not taken.
  kill(sysop.Pid(), SIGSTOP);
  CallerPagesOnAndAnswers(caller, "one");
  // This wait must come before SIGCONT: a client woken earlier would read again and keep the call.
  EXPECT_TRUE(LetGo()) << "a console that takes nothing is let go";
  kill(sysop.Pid(), SIGCONT);
  // The client learns why only once it runs again; being let go gives 1, where a detach gives 0.
  EXPECT_EQ(sysop.WaitForExit(), 1);
  EXPECT_NE(sysop.Output().find("[node 1 let this console go: it took nothing for 10 seconds; "
                                "the call goes on]"),
            std::string::npos);
  EXPECT_FALSE(Raw(sysop)) << "its terminal put back";
  CallEndsNormally(caller);
}

TEST_F(StalledConsole, AClientThatReadsAgainWithinTheBoundSeesTheWholePictureAsItIsNow) {
  WriteColourfulIntro();
  PtyCaller caller(CallOptions());
  ASSERT_TRUE(caller.WaitFor(" to Continue or ("));
  PtyCaller sysop(Console({"1"}));
  ASSERT_TRUE(sysop.WaitFor("HOME=Help"));
  kill(sysop.Pid(), SIGSTOP);
  CallerPagesOnAndAnswers(caller, "one");
  // Woken as soon as the caller has answered, without LetGo(), so that the stop stays shorter than
  // the door's ten seconds.
  kill(sysop.Pid(), SIGCONT);
  ASSERT_TRUE(sysop.WaitFor(QuestionText(2)));
  // Frames reach the console in order: once the next question is there, the frame before it
  // is all there.
  caller.Send("two\r");
  ASSERT_TRUE(caller.WaitFor(QuestionText(3)));
  ASSERT_TRUE(sysop.WaitFor(QuestionText(3)));
  // A blank 25 by 80 screen is fed the client's whole output, from before the stop to now.
  // Sequences cut off or lost in the stall would leave wrong rows, even though the texts can be
  // found in the output.
  testsupport::TerminalScreen screen(25, 80);
  screen.Feed(sysop.Output());
  // The introduction's pages must be gone: question 1 is on row 1, its answer below it, question 2
  // on row 3 and the status line on the last row.
  EXPECT_EQ(screen.Row(1), QuestionText(1));
  EXPECT_EQ(screen.Row(2), "one");
  EXPECT_EQ(screen.Row(3), QuestionText(2));
  EXPECT_NE(screen.Row(25).find("HOME=Help"), std::string::npos) << screen.Row(25);
  EXPECT_TRUE(Attached());
  sysop.Send(kDetach);
  EXPECT_EQ(sysop.WaitForExit(), 0);
  caller.Send("three\r");
  EXPECT_EQ(caller.WaitForExit(), 0);
}

// HATCHWAY_CONSOLE naming a terminal that nobody reads: the door draws there the same way.
TEST_F(StalledConsole, ANamedConsoleNobodyReadsIsLetGoWhileTheCallAnswersOn) {
  WriteColourfulIntro();
  // The test holds the master and never reads it, so what the door draws piles up until the
  // terminal takes no more. grantpt() and unlockpt() must come before the other end can be opened.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string name = ptsname(master);
  // Kept open through the call, so the modes can be read here after the door has let the terminal
  // go.
  const int slave = open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  const winsize size{25, 80, 0, 0};
  ioctl(slave, TIOCSWINSZ, &size);
  testsupport::CallerOptions options = CallOptions();
  options.environment.push_back({"HATCHWAY_CONSOLE", name});
  PtyCaller caller(options);
  CallerPagesOnAndAnswers(caller, "one");
  // Let go, the terminal is put back in its own modes: lines and echo again.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  termios modes{};
  // The loop also ends on a failed read or at the deadline; the check of ICANON after it tells
  // these from a console that was let go.
  while (tcgetattr(slave, &modes) == 0 && (modes.c_lflag & ICANON) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_NE(modes.c_lflag & ICANON, 0u) << "the console let go";
  CallEndsNormally(caller);
  close(slave);
  close(master);
}

// A client of its own that attaches and then reads nothing the door draws.
TEST_F(StalledConsole, AClientThatNeverReadsIsLetGoAndToldWhy) {
  WriteColourfulIntro();
  PtyCaller caller(CallOptions());
  ASSERT_TRUE(caller.WaitFor(" to Continue or ("));
  std::vector<std::string> ignored;
  const auto calls = platform::ListRunningCalls(runDir_.Path(), geteuid(), ignored);
  ASSERT_EQ(calls.size(), 1u);
  std::string why;
  const int connection = platform::ConnectToCall(calls[0].path, geteuid(), why);
  ASSERT_GE(connection, 0) << why;
  // The words are the request, the terminal type, the rows and the columns.
  ASSERT_TRUE(platform::SendControl(connection, {"attach", "xterm-256color", "25", "80"}));
  platform::ControlWords words;
  int master = -1;
  // A descriptor comes with the reply and is kept in `master`. The test leaves it open and unread,
  // so the door faces a terminal that is full, not one that has hung up.
  ASSERT_EQ(platform::ReceiveControlWithin(connection, 10'000, words, &master),
            platform::ControlRead::Message);
  ASSERT_EQ(words[0], "attached");
  CallerPagesOnAndAnswers(caller, "one");
  // Nothing else may arrive first: the next message is the dismissal with its bound of 10 seconds,
  // and after it the connection closes.
  EXPECT_EQ(platform::ReceiveControlWithin(connection, 90'000, words),
            platform::ControlRead::Message);
  EXPECT_EQ(words, (platform::ControlWords{"dropped", "10"}));
  EXPECT_EQ(platform::ReceiveControlWithin(connection, 10'000, words),
            platform::ControlRead::Closed);
  EXPECT_FALSE(Attached());
  close(master);
  close(connection);
  CallEndsNormally(caller);
}

} // namespace
