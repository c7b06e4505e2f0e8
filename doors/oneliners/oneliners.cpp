// oneliners: a wall of one-line messages that callers leave for each other. It shows the last
// lines of the wall, asks the caller for one, adds it under the wall's lock (any number of nodes
// share the file) and hands the caller back to the BBS. Written against the public header only.
#include <hatchway/hatchway.h>

#include <deque>
#include <string>

namespace {

constexpr const char *kWallFile = "oneliners.txt";
constexpr size_t kShownLines = 10;
constexpr int16_t kLongestLine = 60;
// Locations reported with a fatal error on the wall's file.
constexpr int16_t kReadingWall = 10;
constexpr int16_t kWritingWall = 20;

// The last lines of the wall, read under its lock so that no half-written line is seen; none
// while nobody has written yet.
std::deque<std::string> LastLines() {
  std::deque<std::string> lines;
  platform::SharedFile wall;
  if (!wall.TryOpen(kWallFile, platform::OpenMode::Read))
    return lines;
  const WholeFileLock lock(wall, kReadingWall);
  std::string line;
  while (wall.ReadLine(line)) {
    lines.push_back(line);
    if (lines.size() > kShownLines)
      lines.pop_front();
  }
  return lines;
}

void ShowWall() {
  DoorCls(0);
  DoorPrint("The One-Liners Wall", {.fore = 14, .row = 1, .newLine = true, .centre = true});
  DoorNewLine(1);
  const std::deque<std::string> lines = LastLines();
  if (lines.empty())
    DoorPrint("Nobody has written on the wall yet.", {.fore = 7, .newLine = true});
  for (const std::string &line : lines)
    DoorPrint(line, {.fore = 11, .newLine = true});
  DoorNewLine(1);
}

// Blanks at both ends are not part of a line.
std::string Trimmed(const std::string &text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One line per caller's message, in a single write under the lock: two nodes adding at the same
// moment never mix their lines.
void AddToWall(const std::string &text) {
  platform::SharedFile wall(kWallFile, platform::OpenMode::Append, kWritingWall);
  const WholeFileLock lock(wall, kWritingWall);
  AppendWhole(wall, DropInfo.userName + ": " + text + "\r\n", kWritingWall);
}

[[noreturn]] void RunWall() {
  doorName = "One-Liners";
  doorVersion = " v1.0";
  programName = "ONELINER";
  doorAuthor = "the Hatchway authors";
  DoorStart();
  CloseConfigFile();
  ShowWall();
  DoorInput({.maxLength = kLongestLine,
             .echoFore = 15,
             .prompt = "Your line (Enter for none): ",
             .promptFore = 10});
  const std::string text = Trimmed(inputText);
  if (!text.empty()) {
    AddToWall(text);
    DoorPrint("Thank you, it is on the wall.", {.fore = 14, .newLine = true});
  }
  DoorExit("Y");
}

} // namespace

int main(int argc, char **argv) { return RunDoorProgram(argc, argv, RunWall); }
