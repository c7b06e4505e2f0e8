// The survey's four colour items, read from the configuration file after the framework's lines.
#include "survey/askwell.h"

#include "display/display.h"
#include "door/command_tail.h"
#include "door/config_file.h"
#include "door/hatchway.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"

#include <array>

int16_t questionFore = kDefaultQuestionFore;
int16_t questionBack = kDefaultQuestionBack;
int16_t answerFore = kDefaultAnswerFore;
int16_t answerBack = kDefaultAnswerBack;

namespace {

// Splits lines into the items of a sequential read of numbers.
class ItemReader {
public:
  explicit ItemReader(const std::function<bool(std::string &)> &nextLine) : nextLine_(nextLine) {}

  // The text of the next item; false once the source has ended.
  bool Next(std::string &item) {
    for (;;) {
      SkipBlanks();
      if (position_ < line_.size()) {
        break;
      }
      if (!nextLine_(line_)) {
        return false;
      }
      position_ = 0;
    }
    size_t end = line_.find_first_of(" ,", position_);
    if (end == std::string::npos) {
      end = line_.size();
    }
    item = line_.substr(position_, end - position_);
    position_ = end;
    // Blanks after an item, and one comma, belong to it: "14 , 0" is two items.
    SkipBlanks();
    if (position_ < line_.size() && line_[position_] == ',') {
      ++position_;
    }
    return true;
  }

private:
  void SkipBlanks() {
    while (position_ < line_.size() && line_[position_] == ' ') {
      ++position_;
    }
  }

  const std::function<bool(std::string &)> &nextLine_;
  std::string line_;
  size_t position_ = 0;
};

// A LOCAL run opens no configuration file; when the first word names one that can be read, its
// items are used all the same, after the lines start-up would have read.
void ReadLocalConfiguration() {
  const std::string path = ParseCommandTail(platform::CommandTail()).configPath;
  if (path.empty() || FileCanOpen(path) == 0) {
    return;
  }
  platform::SharedFile file(path, platform::OpenMode::Read, kBlockStart);
  std::string line;
  if (!file.ReadLine(line)) {
    return;
  }
  const int frameworkLines = FrameworkLineCount(line);
  for (int skipped = 1; skipped < frameworkLines; ++skipped) {
    if (!file.ReadLine(line)) {
      return;
    }
  }
  ReadSurveyColours([&](std::string &next) { return file.ReadLine(next); });
}

} // namespace

void ReadSurveyColours(const std::function<bool(std::string &)> &nextLine) {
  const std::array<int16_t *, 4> items = {&questionFore, &questionBack, &answerFore, &answerBack};
  ItemReader reader(nextLine);
  std::string item;
  for (int16_t *field : items) {
    if (!reader.Next(item)) {
      return;
    }
    *field = Saturate16(NumberOf(item));
  }
}

void LoadSurveySettings() {
  if (IsLocalRun()) {
    ReadLocalConfiguration();
    return;
  }
  ReadSurveyColours([](std::string &line) { return ReadConfigLine(line); });
  CloseConfigFile();
}
