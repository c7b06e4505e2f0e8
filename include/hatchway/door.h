// Hatchway layer: door
// The framework core: the entry, start-up, end of call, supervision, key and line input, the
// sysop's side of a call, prompts and file display, terminal detection.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- The entry (door_program.cpp) -------------------------------------------------------------
// A command-line option served by RunDoorProgram before the door's body runs.
struct DoorOption {
  std::string name;  // "--report"
  std::string usage; // "[--csv] [DIR]", shown by --help
  std::string help;  // one line, shown by --help
  std::function<int(const std::vector<std::string> &args)> run; // the words after the option; returns the exit code
};

// Records the command line (the command tail), then, when the first argument begins with "--",
// serves that option: the framework's own first, then `doorOptions`; an unknown one is a usage
// error on standard error, exit code 2. Otherwise runs `body` inside the fatal-error trap. Gives
// the process exit code.
int RunDoorProgram(int argc, char **argv, const std::function<void()> &body,
                   std::vector<DoorOption> doorOptions = {});

// ---- Start-up, configuration (startup.cpp, drop_kind.cpp, config_file.cpp, command_tail.cpp)
void DoorStart();
int32_t SecondsOfDay();
void CheckDropFile(std::string &path, int16_t &readerCode);
// The configuration file stays open after DoorStart, positioned after the lines it consumed, for
// the application's own items; false when there is none (a LOCAL run) or it has ended.
bool ReadConfigLine(std::string &line);
void CloseConfigFile();
// True when the command tail asks for a local run: "LOCAL" among the options after the
// configuration path, or a tail whose first word is exactly "LOCAL". The end of call uses the
// same test.
bool IsLocalRun();

// ---- End of call (exit.cpp, carrier.cpp) ---------------------------------------------------
[[noreturn]] void DoorExit(std::string &exitMode);
[[noreturn]] void DoorExit(const std::string &exitMode);
void CarrierLost();

// ---- Time and inactivity supervision (supervision.cpp) --------------------------------------
void DoorTimeCheck(int32_t &lastKeyTime);

// ---- Key input (key_input.cpp) --------------------------------------------------------------
void KeyCode(std::string &key);
void DoorGetKey();
void DoorPurgeInput(int16_t &mode);

// ---- Line input (line_input.cpp) ------------------------------------------------------------
void DoorInput(int16_t maxLength, int32_t timeLimit, int16_t echoFore, int16_t echoBack,
               int16_t stopAtMax, const std::string &prompt, int16_t promptFore,
               int16_t promptBack, int16_t promptRow, int16_t promptColumn, int16_t echo);

// The same, its options named: DoorInput({.maxLength = 80, .timeLimit = 360, .echoFore = 10}).
// What stopAtMax 0, 1 and any other value mean, by name.
enum class AtMaxLength : int16_t { Refuse = 0, Finish = 1, Continue = 2 };
// Every member has a default initialiser, texts too, so that a call that leaves one out draws no
// missing-initialiser warning under -Wextra.
struct InputOptions {
  int16_t maxLength = 0; // 0: no limit
  int32_t timeLimit = 0; // seconds since the input began; 0: none
  int16_t echoFore = 7, echoBack = 0;
  AtMaxLength atMax = AtMaxLength::Refuse; // refused with a bell, ends the input, or neither
  std::string prompt = "";                 // colour codes translated
  int16_t promptFore = 7, promptBack = 0;
  int16_t promptRow = 0, promptColumn = 0; // 0: the current row or column
  bool echo = true;
};
void DoorInput(const InputOptions &options);

// ---- Sysop's side of a call: screen redraw, terminal detection, chat, shell -------------------
// The local text screen as SaveLocalScreen copies it: 2000 cells in reading order, each the
// attribute byte x 256 + the character code (a blinking attribute reads as a negative number).
using SavedScreen = std::array<int16_t, 2000>;

// ---- Redraw of a saved screen (redraw.cpp) --------------------------------------------------
// Rows 1 to 23 of the image on both screens, written in runs of equal colours.
void RedrawSavedScreen(SavedScreen &cells);

// ---- Terminal capability detection (terminal_detect.cpp) ------------------------------------
void DoorDetectTerminal();
void DoorAnsiMusic(std::string &music);

// ---- Chat (chat.cpp) ------------------------------------------------------------------------
void SysopChat();

// ---- Shell (shell.cpp) ----------------------------------------------------------------------
// F5: the sysop's command interpreter on the sysop console; nothing without a console.
void SysopShell();

// ---- Prompts, file display and the top-ten list -----------------------------------------------
// The name of the file that holds the top-ten list: the first line of the bulletin file. It keeps
// its value from one DoorTopTen to the next.
extern std::string topTenListName;

// ---- Prompts (prompts.cpp) ------------------------------------------------------------------
void DoorPressEnter();
void DoorPressEnterColoured(int16_t foreColour, int16_t backColour, int16_t percentPrefix,
                            const std::string &codeChar);
// inputText: "" for Enter, else the one character typed.
void DoorPressEnterOrExit();
// Blanks the field that ends in column endColumn; width is lowered in the caller's variable when
// the field would start left of column 1.
void DoorBlankField(int16_t row, int16_t endColumn, int16_t &width);

// ---- File display (file_display.cpp) ----------------------------------------------------------
// Both trim blanks from both ends of the name in the caller's variable.
// displayMode 1 clears the screen first; 2 writes each line through DoorPrint at the cursor.
void DoorShowFile(std::string &name, int16_t pauseAtEnd, int16_t displayMode);
// endMode 1: DoorPressEnter at the end; 2: wait for the caller's Q, X or blank, or a local key.
void DoorShowRawFile(std::string &name, int16_t endMode, int16_t noAbort);

// ---- Top-ten list (top_ten.cpp) ---------------------------------------------------------------
void DoorTopTen(const std::string &askFirst);

// The prompts and file displays, their options named.
struct PressEnterOptions {
  int16_t fore = 11, back = 0;
  bool percentPrefix = false; // the prompt begins with the "%" colour-code prefix
  std::string codeChar = "";
};
void DoorPressEnterColoured(const PressEnterOptions &options);
// HomeFirst puts the cursor at row 1, column 1 without clearing; ThroughDoorPrint writes each line
// with DoorPrint at the cursor (both screens from one write, shown only while the local display is on).
enum class ShowFileMode : int16_t { HomeFirst = 0, ClearFirst = 1, ThroughDoorPrint = 2 };
struct ShowFileOptions {
  bool pauseAtEnd = false;
  ShowFileMode mode = ShowFileMode::HomeFirst;
};
void DoorShowFile(std::string &name, const ShowFileOptions &options);
// AwaitQuitKey waits for the caller's Q, X or blank, or any local key.
enum class RawFileEnd : int16_t { None = 0, PressEnter = 1, AwaitQuitKey = 2 };
struct ShowRawFileOptions {
  RawFileEnd end = RawFileEnd::None;
  bool noAbort = false; // the caller cannot stop the display
};
void DoorShowRawFile(std::string &name, const ShowRawFileOptions &options);
