// Small machine services: delays, file tests, big letters, attributes, the screen copy, the DOS
// version and the exit code.
#pragma once
#include <cstdint>
#include <string>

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

// Tests reach the DOS-version failure by reporting an older version.
void SetReportedDosVersion(int16_t major, int16_t minor);
