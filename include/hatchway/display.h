// Hatchway layer: display
// Output to the caller and the local screen at once, the status line, the fatal-error handler
// and the small machine services (pauses, file tests, big letters, attributes, the exit code).
#pragma once
#include <cstdint>
#include <string>

// ---- Colour-coded output to both screens ------------------------------------------------------
// Arguments as the framework passes them; `text` is converted in place with caseMode 1 or -1.
void DoorPrint(std::string &text, int16_t foreColour, int16_t backColour, int16_t blink,
               int16_t beep, int16_t row, int16_t column, int16_t newLine, int16_t centre,
               int16_t caseMode, int16_t colourCodes);
// For literal texts: case conversion acts on a copy.
void DoorPrint(const std::string &text, int16_t foreColour, int16_t backColour, int16_t blink,
               int16_t beep, int16_t row, int16_t column, int16_t newLine, int16_t centre,
               int16_t caseMode, int16_t colourCodes);
void DoorNewLine(int16_t count);
void DoorCls(int16_t &backColour); // the argument is reduced in place
void DoorCls(int16_t &&backColour);
void DoorClearToEol(int16_t row, int16_t column, int16_t backColour);
void BuildColourSequence(int16_t foreground, int16_t background, std::string &firstHalf,
                         std::string &secondHalf);
void SaveLocalScreen(int16_t *buffer, int16_t page, int16_t noWait);
void StripCodePrefixes(std::string &text);

// The same, its options named: DoorPrint(text, {.fore = 14, .row = 2, .centre = true}). Every
// option left out has its "no effect" value (the current row and column, no line end, ...).
enum class TextCase : int16_t { AsIs = 0, Upper = 1, Lower = -1 };
struct PrintOptions {
  int16_t fore = 7; // 0..15
  int16_t back = 0; // 0..7
  bool blink = false;
  bool beep = false; // a BEL to the caller after the text
  int16_t row = 0;   // 0: the current row
  int16_t column = 0; // 0: the current column
  bool newLine = false;
  bool centre = false;
  TextCase textCase = TextCase::AsIs; // applied to the caller's variable in place
  bool colourCodes = false;           // translate and remove colour codes
};
void DoorPrint(std::string &text, const PrintOptions &options);
void DoorPrint(const std::string &text, const PrintOptions &options);

// ---- The status line on rows 24 and 25 of the local screen -----------------------------------
// Recomputes the time counters (timeLeft, ...) and draws the status line when the local display
// is on.
void DrawStatusLine();
void ToggleStatusHelp();

// ---- Fatal errors -------------------------------------------------------------------------------
// The one way out for a fatal error: big "ERROR!" locally, a line in HATCHWAY.ERR, the port
// released. A door usually raises one with ThrowDoorError instead, which reaches it.
// Never returns: ends the process with exit code 0, or the code SetExitCode stored.
[[noreturn]] void DoorErrorHandler(int16_t &number, int16_t &location);

// ---- Machine services -------------------------------------------------------------------------
// Pauses n seconds of 18 ticks of the 18.2 Hz PC timer each (n x 0.989 s); 0 returns at once.
// n is an unsigned count. The first tick may be partial, as the timer runs on its own. Sleeps,
// never spins.
void DelaySeconds(int16_t seconds);
// The same pause, ended early by a local key (the key stays unread).
void DelaySecondsOrKey(int16_t seconds);
// The PC timer's tick count (1193182 / 65536 Hz) on the monotonic clock.
int64_t TimerTicks();

// A name ends at its first NUL, if it has one; an empty name is never there.
int16_t FileExists(const std::string &name);  // 0 exists (directories too), -1 not / empty name
int16_t FileCanOpen(const std::string &name); // -1 opens for reading, 0 not; never cut short
// The same two tests with plain answers. The pair above keeps the results doors were written
// against (FileExists gives 0 for "there"); the framework's own code, and any new door, reads
// better with these.
bool FileIsPresent(const std::string &name);       // what FileExists gives 0 for
bool FileOpensForReading(const std::string &name); // what FileCanOpen gives -1 for

// Big letters from the 8 x 8 font, on the local screen only; clear pixels leave cells alone, as
// do pixels that would fall off the screen. An empty fill draws character 219. The cursor stays.
void DrawBigText(const std::string &text, const std::string &fill, int16_t row, int16_t column,
                 int16_t attribute);
// Blanks the cell before the local cursor (the end of the previous row from column 1, nothing
// before the top-left corner) and returns its position.
void LocalBackspace(int16_t &row, int16_t &column);
void PackAttribute(int16_t foreground, int16_t background, int16_t &attribute);
void UnpackAttribute(int16_t &foreground, int16_t &background, int16_t attribute);
// 2000 words (character + 256 x attribute) of the local screen into buffer[0..1999]. The local
// screen has one page and no retrace to wait for: `page` and `noWait` change nothing.
void CopyTextScreen(int16_t *buffer, int16_t page, int16_t noWait);
void FlushDosKeyboard();
// 5.0 unless a test set another; a major version of 0 is reported as 1.0.
void GetDosVersion(int16_t &major, int16_t &minor);
// However the program ends afterwards, the process exits with this code (its low byte).
void SetExitCode(int16_t code);
