// Askwell, the survey: the program's main routine and the survey's own settings.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// ---- Survey settings: the four colour items after the framework's configuration lines ---------
extern int16_t questionFore; // question text, 0-15
extern int16_t questionBack; // 0-7
extern int16_t answerFore;   // the typed answer (echo colours of the line input)
extern int16_t answerBack;

// Used where no configuration file gives the items (a LOCAL run without one, or a file that
// ends before them): yellow questions and light green answers on black.
constexpr int16_t kDefaultQuestionFore = 14;
constexpr int16_t kDefaultQuestionBack = 0;
constexpr int16_t kDefaultAnswerFore = 10;
constexpr int16_t kDefaultAnswerBack = 0;

// The time limit of one answer, in seconds: an answer not finished with Enter by then is "-1".
constexpr int16_t kAnswerSeconds = 360;

// The title line, centred on row 23, and the row of the next question (1, 3, ... 21).
extern const std::string titleLine;
extern int16_t questionRow;

// The block the run is in, reported as the location of a fatal error in the survey's own file
// work: 50 until the first question line is read, 55 until the loop ends, 60 after it.
constexpr int16_t kBlockStart = 50;
constexpr int16_t kBlockQuestions = 55;
constexpr int16_t kBlockEnd = 60;
extern int16_t surveyBlock;

// ---- Reading the settings (survey_settings.cpp) ------------------------------------------------
// Reads the four items from a source of lines: numbers in sequence, each ending at a blank, a
// comma or the end of its line; blanks and line ends before a number are skipped. An item that
// holds no number is 0; items the source does not reach keep their defaults.
void ReadSurveyColours(const std::function<bool(std::string &)> &nextLine);
// From the configuration file DoorStart left open, then closed; in a LOCAL run from the
// configuration file named first on the command tail when it can be read, else the defaults.
void LoadSurveySettings();

// ---- The questionnaire (survey_run.cpp) -------------------------------------------------------
// A line of quest1.txt: a question; an empty line, passed over; or a line starting with a blank,
// which ends the questionnaire.
enum class QuestionLine { Question, Skip, End };
QuestionLine KindOfQuestionLine(const std::string &line);

// ---- The run (survey_run.cpp) ------------------------------------------------------------------
// Never returns: every path ends in DoorExit or in the fatal-error handler.
[[noreturn]] void RunSurvey();
