// --check: start-up's own steps run on a command tail with startupLookOnly set, then a look at
// the line by stat and access tests.
#include "door/call_check.h"

#include "display/serial.h"
#include "display/status_line.h"
#include "door/hatchway.h"
#include "door/port_open.h"
#include "door/startup.h"
#include "door/startup_screens.h"
#include "dropfile/drop_info.h"
#include "dropfile/line_file.h"
#include "platform/files.h"
#include "platform/line_serial_device.h"
#include "platform/process.h"
#include "state/state.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fills `check` as the steps go, so a step that throws leaves what was found before it. The
// outcome starts out as Starts and only the handlers change it.
void RunStartupSteps(CallCheck &check) {
  try {
    ReadCallSources();
    // Both values are copied before CompleteCallerRecord can change them. The report later
    // compares them with the finished record to tell what the reader gave from what start-up
    // filled in.
    check.firstNameRead = DropInfo.firstName;
    check.readerLocalMode = DropInfo.localMode;
    CompleteCallerRecord();
    UpdateTimeCounters(); // as the first status-line draw does
    // Set last, so that it stays false when any of the steps above throws.
    check.recordComplete = true;
  } catch (const StartupRefusal &refusal) {
    check.outcome = CheckOutcome::Refused;
    check.refusal = refusal.screen;
  } catch (const platform::ProcessEnd &) {
    // Only a reader ends the process inside these steps: a PCBoard call with a blank rate.
    check.outcome = CheckOutcome::SilentEnd;
  } catch (...) {
    // An exception that FaultOf gives no fault for is no fatal error of the door's, so it is
    // thrown on unchanged instead of being reported as an outcome.
    check.fault = FaultOf(std::current_exception());
    if (!check.fault)
      throw;
    check.outcome = CheckOutcome::Fatal;
  }
}

// Gives nothing for an empty path, a file that does not open and a file without a line alike. The
// tests run in that order, so an empty path is never tried.
std::optional<std::string> FirstConfigLine(const std::string &configPath) {
  platform::SharedFile file;
  std::string line;
  if (configPath.empty() || !file.TryOpen(configPath, platform::OpenMode::Read) ||
      !file.ReadLine(line))
    return std::nullopt;
  return line;
}

// The access mode is a value under O_ACCMODE, not a set of single bits: O_RDONLY is 0 on Linux, so
// testing for it with & alone would never succeed.
std::string AccessText(int flags) {
  switch (flags & O_ACCMODE) {
  case O_RDONLY:
    return "open for reading only";
  case O_WRONLY:
    return "open for writing only";
  default:
    return "open for reading and writing";
  }
}

std::string DescriptorType(int fd) {
  struct stat st{};
  if (fstat(fd, &st) != 0)
    return "something fstat cannot look at";
  // Asked before the S_ISCHR test, because a terminal is a character device too and would
  // otherwise lose its name. ttyname may give null, and then the bare words stand.
  if (isatty(fd)) {
    const char *name = ttyname(fd);
    return std::string("a terminal") + (name ? std::string(" (") + name + ")" : "");
  }
  if (S_ISSOCK(st.st_mode))
    return "a socket";
  if (S_ISFIFO(st.st_mode))
    return "a pipe";
  if (S_ISREG(st.st_mode))
    return "a regular file";
  if (S_ISCHR(st.st_mode))
    return "a character device";
  return "a descriptor of another kind";
}

// Descriptor `fd`, looked at with F_GETFL and fstat only; false when it cannot serve `access`.
bool DescribeDescriptor(int fd, int access, const char *role, std::vector<std::string> &out) {
  // F_GETFL fails on a descriptor that is not open, which makes it the test for that as well as
  // the source of the access mode.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) {
    out.push_back(std::string(role) + " (descriptor " + std::to_string(fd) + ") is not open");
    return false;
  }
  out.push_back(std::string(role) + " (descriptor " + std::to_string(fd) + "): " +
                DescriptorType(fd) + ", " + AccessText(flags));
  const int mode = flags & O_ACCMODE;
  // Read-write serves either direction. Standard input opened for writing only gives O_WRONLY
  // against the O_RDONLY asked for, and so false.
  return mode == O_RDWR || mode == access;
}

LineView StandardIoView() {
  LineView view{"standard I/O (/FD)", {}, true};
  // Both descriptors are looked at before the results are joined. With the calls inside the && a
  // bad standard input would keep standard output out of the details.
  bool in = DescribeDescriptor(STDIN_FILENO, O_RDONLY, "standard input", view.details);
  bool out = DescribeDescriptor(STDOUT_FILENO, O_WRONLY, "standard output", view.details);
  view.answers = in && out;
  view.details.push_back("these are the descriptors of this check; under the BBS they are the "
                         "caller's connection");
  return view;
}

TrappedFault DeviceFault(int16_t number, int16_t location, const std::string &path, int error) {
  return {number, location, "serial device " + path + ": " + std::strerror(error), path};
}

// What opening the device would meet, found without opening it.
std::optional<TrappedFault> LookAtDevice(const std::string &path, LineView &view) {
  struct stat st{};
  // The || stops at the first call that fails, so errno tells of that one: stat for a missing
  // path, access for a device this user may not read and write.
  if (stat(path.c_str(), &st) != 0 || access(path.c_str(), R_OK | W_OK) != 0)
    return DeviceFault(platform::DeviceOpenErrorNumber(errno), 1, path, errno);
  if (!S_ISCHR(st.st_mode))
    return DeviceFault(68, 2, path, ENOTTY); // its line settings cannot be read
  view.details.push_back(path + ": a character device, readable and writable");
  view.details.push_back("line speed as the BBS set it; RTS/CTS and XON/XOFF; carrier from DCD");
  return std::nullopt;
}

// The variable's name is built from the port number: port 2 gives HATCHWAY_COM2 and the text "COM2
// is ...". A DoorError from SerialDevicePath becomes the fault, and the view then has no details.
// Either source of a fault, the path or the device, makes the outcome Fatal.
LineView SerialDeviceView(CallCheck &check) {
  LineView view{"serial device", {}, true};
  const std::string variable = "HATCHWAY_COM" + std::to_string(DropInfo.portNumber);
  try {
    const std::string path = SerialDevicePath(DropInfo.portNumber);
    view.details.push_back("COM" + std::to_string(DropInfo.portNumber) + " is " + path +
                           (platform::HasEnv(variable) ? " (" + variable + ")"
                                                       : " (" + variable + " is not set)"));
    check.fault = LookAtDevice(path, view);
  } catch (const DoorError &error) {
    check.fault = TrappedFault{error.number, error.location, error.cause, error.file};
  }
  if (check.fault)
    check.outcome = CheckOutcome::Fatal;
  return view;
}

// A line DOOR32.SYS names by its descriptor.
std::optional<LineView> NamedLineView(CallCheck &check) {
  // Nothing returned means that DOOR32.SYS names no line to use, and LookAtLine goes on to the
  // other kinds. A descriptor that is not open here is noted in unopenedHandle and is no fault:
  // the outcome stays Starts, and the device is not looked at.
  const LineChoice choice = ChooseLine(check.items);
  const std::string fd = "descriptor " + std::to_string(choice.fd);
  if (choice.notOpenHere)
    check.unopenedHandle = choice.fd;
  if (choice.kind == LineKind::Telnet)
    return LineView{"telnet socket (DOOR32.SYS)",
                    {fd + (choice.notOpenHere ? ": the BBS's connected stream socket"
                                              : ": a connected stream socket") +
                     "; the door speaks telnet on it"},
                    true};
  if (choice.kind != LineKind::NamedDevice)
    return std::nullopt;
  if (choice.notOpenHere)
    return LineView{"serial device (DOOR32.SYS)",
                    {fd + ": the BBS's terminal, which the door opens anew by its name and "
                          "drives directly"},
                    true};
  LineView view{"serial device (DOOR32.SYS)", {fd + " is the terminal " + choice.device}, true};
  check.fault = LookAtDevice(choice.device, view);
  if (check.fault)
    check.outcome = CheckOutcome::Fatal;
  return view;
}

// The order decides: local mode needs no line at all, a line named by descriptor comes before
// fossilMode, and the numbered port is what remains.
LineView LookAtLine(CallCheck &check) {
  if (DropInfo.localMode != 0)
    return {"local", {"no line is opened: everything goes to the local screen only"}, true};
  if (std::optional<LineView> named = NamedLineView(check))
    return *named;
  if (fossilMode == 1)
    return StandardIoView();
  return SerialDeviceView(check);
}

} // namespace

CallCheck LookAtCall(const std::string &tail) {
  CallCheck check;
  check.tail = tail;
  // The tail is set for the start-up steps, which take no argument, and parsed once more into
  // check.items for the questions this check asks itself.
  platform::SetCommandTail(tail);
  check.items = ParseCommandTail(tail);
  ForgetDropLinesRead();
  {
    // Whatever leaves the steps, start-up is itself again afterwards.
    struct LookOnly {
      // The flag is cleared in a destructor because RunStartupSteps can throw an unknown exception
      // on; a plain assignment after the call would then be skipped and leave start-up look-only.
      LookOnly() { startupLookOnly = 1; }
      ~LookOnly() { startupLookOnly = 0; }
    } lookOnly;
    RunStartupSteps(check);
    // Still look-only: the line choice of a DOOR32.SYS call is the one start-up made.
    if (check.outcome == CheckOutcome::Starts)
      check.line = LookAtLine(check);
  }
  CloseConfigFile();
  // Read after a refusal or a fatal error too, since the outcome is not asked here. A LOCAL run
  // leaves line1 without a value.
  if (check.items.localRun == 0)
    check.line1 = FirstConfigLine(check.items.configPath);
  return check;
}

int CheckExitStatus(const CallCheck &check) {
  return check.outcome == CheckOutcome::Starts ? 0 : 1;
}
