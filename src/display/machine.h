// Small machine services: delays, file tests, big letters, attributes, the screen copy, the DOS
// version and the exit code.
#pragma once
#include <cstdint>
#include <string>

// Pauses n seconds of 18 ticks of the 18.2 Hz PC timer each (n x 0.989 s); 0 returns at once.
// Sleeps, never spins.
void DelaySeconds(int16_t seconds);
// The same pause, ended early by a local key (the key stays unread).
void DelaySecondsOrKey(int16_t seconds);

int16_t FileExists(const std::string &name);  // 0 exists (directories too), -1 not / empty name
int16_t FileCanOpen(const std::string &name); // -1 opens for reading, 0 not

// Big letters from the 8 x 8 font, on the local screen only; clear pixels leave cells alone.
void DrawBigText(const std::string &text, const std::string &fill, int16_t row, int16_t column,
                 int16_t attribute);
void LocalBackspace(int16_t &row, int16_t &column);
void PackAttribute(int16_t foreground, int16_t background, int16_t &attribute);
void UnpackAttribute(int16_t &foreground, int16_t &background, int16_t attribute);
// 2000 words (character + 256 x attribute) of the local screen into buffer[0..1999].
void CopyTextScreen(int16_t *buffer, int16_t page, int16_t noWait);
void FlushDosKeyboard();
void GetDosVersion(int16_t &major, int16_t &minor);
void SetExitCode(int16_t code);

// Tests reach the DOS-version failure by reporting an older version.
void SetReportedDosVersion(int16_t major, int16_t minor);
