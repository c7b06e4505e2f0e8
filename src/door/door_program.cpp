/*
 * Turns a program's command line into an exit code by one of two ways. A first argument that
 * starts with "--" is looked up among the framework's and the door's own options and run without a
 * call; anything else starts the door's body inside the error trap. In both ways a
 * platform::ProcessEnd thrown from deep inside is caught here and its code is returned, so the
 * stack unwinds before main ends.
 */
#include "door/door_program.h"

#include "door/error_trap.h"
#include "door/framework_options.h"
#include "platform/process.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string_view>

namespace {

constexpr int kUsageError = 2;
constexpr int kOptionFailed = 1;

// "/usr/doors/chess" gives "chess"; "door" stands in when the system passed no name.
std::string ProgramName(int argc, char **argv) {
  if (argc < 1 || !argv[0] || !*argv[0])
    return "door";
  std::string_view path = argv[0];
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void Say(std::FILE *stream, const std::string &text) {
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
}

std::string Synopsis(const DoorOption &option) {
  return option.usage.empty() ? option.name : option.name + " " + option.usage;
}

// --help: how a BBS starts the door, then one line per option, the helps in one column.
int ListOptions(const std::string &program, const std::vector<DoorOption> &options) {
  size_t width = 0;
  for (const DoorOption &option : options)
    width = std::max(width, Synopsis(option).size());
  std::string pad(program.size(), ' ');
  std::string text = "usage: " + program + " CONFIG [/FD] [LOCAL]\n" +  //
                     "       " + program + " LOCAL\n" +                 //
                     "       " + program + " OPTION [ARGUMENTS]\n\noptions:\n";
  for (const DoorOption &option : options) {
    std::string synopsis = Synopsis(option);
    // Pads each synopsis to the widest plus two blanks: with a widest of 20, "--help" gets 16
    // blanks. The width was taken over the same list, so the subtraction cannot go below zero.
    text += "  " + synopsis + std::string(width - synopsis.size() + 2, ' ') + option.help + "\n";
  }
  Say(stdout, text);
  return 0;
}

// An option's own failure is reported on standard error; it never reaches the caller's screen,
// since no call is running.
int RunOption(const std::string &program, const DoorOption &option,
              const std::vector<std::string> &args) {
  try {
    // Ending the process on purpose is no failure, so its code passes through unchanged; the two
    // error handlers report and then fall out to kOptionFailed.
    return option.run(args);
  } catch (const platform::ProcessEnd &end) {
    return end.code;
  } catch (const DoorError &error) {
    Say(stderr, program + " " + option.name + ": error " + std::to_string(error.number) +
                    (error.cause.empty() ? "" : ": " + error.cause) + "\n");
  } catch (const std::exception &error) {
    Say(stderr, program + " " + option.name + ": " + error.what() + "\n");
  }
  return kOptionFailed;
}

int ServeOption(int argc, char **argv, const std::vector<DoorOption> &doorOptions) {
  const std::string program = ProgramName(argc, argv);
  std::vector<DoorOption> options;
  // The callback holds the list by reference because it is still being built here: when --help
  // runs, after the insert below, it shows the door's own options as well.
  options = FrameworkOptions([&] { return ListOptions(program, options); });
  options.insert(options.end(), doorOptions.begin(), doorOptions.end());
  const std::string name = argv[1];
  // The first match wins, and the framework's options stand first, so a door's option of the same
  // name is not reached.
  auto found = std::find_if(options.begin(), options.end(),
                            [&](const DoorOption &option) { return option.name == name; });
  if (found == options.end()) {
    Say(stderr, program + ": unknown option " + name + " (" + program +
                    " --help lists the options)\n");
    return kUsageError;
  }
  // The caller has made sure of argv[1], so argv + 2 is at most the end and an option without
  // arguments gets an empty list.
  return RunOption(program, *found, std::vector<std::string>(argv + 2, argv + argc));
}

int RunBody(const std::function<void()> &body) {
  try {
    RunInsideErrorTrap(body);
    // A body that simply returns ends the same way as one that ends the process itself, with code
    // 0.
    platform::EndProcess(0);
  } catch (const platform::ProcessEnd &end) {
    return end.code;
  }
}

} // namespace

int RunDoorProgram(int argc, char **argv, const std::function<void()> &body,
                   std::vector<DoorOption> doorOptions) {
  // Stored before either way is taken, since code further down, such as IsLocalRun, asks the
  // platform for the command tail.
  platform::SetCommandLine(argc, argv);
  if (argc > 1 && std::string_view(argv[1]).starts_with("--"))
    return ServeOption(argc, argv, doorOptions);
  return RunBody(body);
}
