// The top-ten list: a bulletin file named after the program holds the name of the list file.
#include "door/hatchway.h"
#include "display/display.h"
#include "platform/files.h"
#include "platform/text.h"
#include "state/state.h"

#include <array>

std::string topTenListName;

namespace {

constexpr size_t kListLines = 14;
constexpr int64_t kShortestBulletin = 10;
// Line 1 white, 2 light green, 3 yellow, 4 light red, 5 to 13 light cyan, 14 yellow.
constexpr std::array<int16_t, kListLines> kLineColours = {15, 10, 14, 12, 11, 11, 11,
                                                          11, 11, 11, 11, 11, 11, 14};

void ShowListMissing() {
  DoorNewLine(2);
  DoorPrint("Sorry, couldn't find the Top Ten List!", 12, 0, 0, 1, 0, 0, 1, 1, 0, 0);
  DoorPressEnter();
}

// False when the caller answered "N" to the question.
bool CallerWantsList(const std::string &askFirst) {
  if (UpperCase(askFirst) != "Y") {
    return true;
  }
  DoorPrint("                Would you like to see the Top Ten List? [Y/n] > ", 14, 0, 0, 0, 11,
            1, 0, 0, 0, 0);
  DoorInput(1, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
  return UpperCase(inputText) != "N";
}

// Takes the list's name from the bulletin; false when there is no usable bulletin (a
// bulletin too short to hold a name is deleted).
bool ReadBulletin() {
  const std::string bulletin = StripBlanks(programName) + ".BUL";
  if (!FileOpensForReading(bulletin)) {
    return false;
  }
  platform::SharedFile file(bulletin, platform::OpenMode::Read, 3);
  if (file.Size() < kShortestBulletin) {
    file.Close();
    platform::DeleteFile(bulletin);
    return false;
  }
  std::string first;
  file.ReadLine(first);
  topTenListName = first;
  return true;
}

void ShowList() {
  DoorCls(0);
  platform::SharedFile list(topTenListName, platform::OpenMode::Read, 4);
  std::string line;
  // A list shorter than 14 lines shows what it has.
  for (size_t i = 0; i < kListLines && list.ReadLine(line); ++i) {
    DoorPrint(line, kLineColours[i], 0, 0, 0, 0, 0, 1, 0, 0, 0);
  }
}

} // namespace

void DoorTopTen(const std::string &askFirst) {
  DoorCls(0);
  if (!CallerWantsList(askFirst)) {
    return;
  }
  // With no bulletin, or a list file that does not open, the caller is told so instead of the
  // display opening whatever name an earlier call left.
  if (!ReadBulletin() || !FileOpensForReading(topTenListName)) {
    ShowListMissing();
    return;
  }
  ShowList();
  DoorPressEnter();
}
