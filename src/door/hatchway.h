// Hatchway, the door framework core: start-up, end of call, supervision, key and line input,
// sysop keys, chat and shell, prompts and file display, terminal detection. The front door of the
// `door` layer; each group is implemented in its own file(s).
#pragma once
#include <cstdint>
#include <string>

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

// ---- Sysop keys, chat, shell, screen redraw, terminal detection -----------------------------
#include "door/sysop.h"

// ---- Prompts, file display and the top-ten list ---------------------------------------------
#include "door/prompts.h"
