// The survey run: the introduction, the questions a page at a time, the answers stored for the
// sysop, the closing screen and the way back to the BBS.
#include "display/display.h"
#include "door/hatchway.h"
#include "dropfile/drop_info.h"
#include "platform/files.h"
#include "platform/process.h"
#include "state/state.h"
#include "survey/answer_files.h"
#include "survey/askwell.h"

const std::string titleLine = "Askwell v2.0  -  answer each question, then press ENTER";
int16_t questionRow = 1;
int16_t surveyBlock = kBlockStart;

namespace {

constexpr int16_t kAnswerLength = 80;
constexpr int16_t kLastQuestionRow = 21; // the eleventh question of a page
constexpr int16_t kTitleRow = 23;

// The survey's own file work reports its fatal errors with the number of the block the run is
// in, whichever file layer routine raised them.
template <class Work> auto InBlock(Work work) {
  try {
    return work();
  } catch (DoorError &error) {
    error.location = surveyBlock;
    throw;
  }
}

void SetIdentityTexts() {
  doorName = "Askwell";
  doorVersion = " v2.0";
  programName = "ASKWELL";
  doorAuthor = "Askwell by the Askwell door team";
}

void ShowTitle() { DoorPrint(titleLine, 11, 0, 0, 0, kTitleRow, 0, 0, 1, 0, 0); }

// A screen file, when there is one, then the prompt that waits for Enter. False when there is
// none.
bool ShowScreenFile(const char *name) {
  if (FileExists(name) != 0) {
    return false;
  }
  std::string file = name;
  DoorShowFile(file, 0, 1);
  DoorPressEnter();
  return true;
}

class Questionnaire {
public:
  // The leftover answers of an earlier call go, the three files open.
  Questionnaire() {
    InBlock([] { RemoveLeftoverAnswers(surveyBlock); });
    questions_ = InBlock([] {
      return platform::SharedFile("quest1.txt", platform::OpenMode::Read, surveyBlock);
    });
    InBlock([this] { answers_.Open(surveyBlock); });
    questionRow = 1;
  }

  // Every question up to the end of the file or a line that starts with a blank.
  void Run() {
    std::string question;
    while (NextQuestion(question)) {
      Ask(question);
    }
    surveyBlock = kBlockEnd;
    InBlock([this] { answers_.AppendSeparator(surveyBlock); });
    CloseFiles();
  }

private:
  // False at the end of the questionnaire.
  bool NextQuestion(std::string &question) {
    for (;;) {
      if (InBlock([this] { return questions_.AtEnd(); })) {
        return false;
      }
      InBlock([&] { return questions_.ReadLine(question); });
      surveyBlock = kBlockQuestions;
      QuestionLine kind = KindOfQuestionLine(question);
      if (kind != QuestionLine::Skip) {
        return kind == QuestionLine::Question;
      }
    }
  }

  void Ask(const std::string &question) {
    // Shown and stored exactly as in the file: colour codes in a question stay as they are.
    DoorPrint(question, questionFore, questionBack, 0, 0, questionRow, 1, 1, 0, 0, 0);
    DoorInput(kAnswerLength, kAnswerSeconds, answerFore, answerBack, 0, "", 0, 0, 0, 0, 1);
    if (callEnded != 0) {
      CloseFiles(); // nothing is stored for the answer the call ended in
      DoorExit("y");
    }
    InBlock([&] { answers_.AppendAnswer(question, inputText, surveyBlock); });
    if (questionRow == kLastQuestionRow) {
      questionRow = 1;
      DoorCls(0);
      ShowTitle();
    } else {
      questionRow = static_cast<int16_t>(questionRow + 2);
    }
  }

  void CloseFiles() {
    questions_.Close();
    answers_.Close();
  }

  platform::SharedFile questions_;
  AnswerFiles answers_;
};

} // namespace

QuestionLine KindOfQuestionLine(const std::string &line) {
  if (line.empty())
    return QuestionLine::Skip; // no question to show, and no end of the questionnaire either
  return line[0] == ' ' ? QuestionLine::End : QuestionLine::Question;
}

void RunSurvey() {
  SetIdentityTexts();
  DoorStart();
  LoadSurveySettings();
  // From here on a fatal error in the survey's files carries the block number.
  DropInfo.ansiTerminal = -1; // every caller is taken to have ANSI
  surveyBlock = kBlockStart;
  arrowKeyMode = 0;
  DoorCls(0);
  // The questions start on a cleared page: written over the introduction, they would run into
  // what is left of it on every row.
  if (ShowScreenFile("intro.ans")) {
    DoorCls(0);
  }
  ShowTitle();
  // Without a question file the survey is empty: no answer file is touched.
  if (FileExists("quest1.txt") == 0) {
    Questionnaire questionnaire;
    questionnaire.Run();
  }
  ShowScreenFile("exit.ans");
  DoorExit("Y");
}
