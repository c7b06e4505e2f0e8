// Hatchway layer: state
// The framework's shared fields, one process-wide instance each, grouped by who sets them.
//   Before DoorStart a door sets the four identity texts.
//   After DoorStart it may set the application settings (DoorStart puts arrowKeyMode back to 0;
//   ripDetect is read by DoorDetectTerminal, so set it before calling that), and it reads the
//   rest: the configuration, the call state, cursorRow/cursorColumn, and inputText and
//   lastKeyCode after every input. The caller record is DropInfo (hatchway/caller_record.h).
// Flags are int16_t in one of two styles, named on each: -1/0 (true is -1) or 1/0 (true is 1).
#pragma once
#include <cstdint>
#include <string>

// ---- Identity texts: set by the application before DoorStart --------------------------------
extern std::string doorName;    // short name shown to caller and sysop
extern std::string doorVersion; // shown after the name on the status line
extern std::string programName; // the name in capitals, base of the bulletin file name
extern std::string doorAuthor;  // shown locally by a sysop key

// ---- Configuration: set by start-up ---------------------------------------------------------
extern std::string dropFilePath;
extern std::string bbsName;
extern std::string sysopFirstName;
extern std::string sysopLastName;
extern std::string sysopFullName;
// Serial-line state kept for re-opening the port.
extern int16_t fossilMode;   // 1/0: the line is the BBS's standard input/output
extern int16_t irqNumber;    // interrupt line (no meaning on Linux; kept and passed on)
extern int32_t fossilStatus; // status word of the standard-I/O open; 0x1954 when it answered

// ---- Call state: start-up and end of call ---------------------------------------------------
extern int16_t doorStarted;     // 1/0: with callEnded, the input gate
extern int16_t callEnded;       // 1/0
extern int16_t hangUpRequested; // 1/0: the door itself logs the caller off
extern std::string exitMode;    // argument of DoorExit: "Y", "G" or any other text

// ---- One-character texts and the line end: set by start-up ----------------------------------
extern std::string escapeText;    // ESC (27)
extern std::string blankText;     // " "
extern std::string backspaceText; // BS (8)
extern std::string lineEnd;       // CR LF

// ---- Output state: display ------------------------------------------------------------------
extern int16_t cursorRow;         // 1..23, row of the next text on both screens
extern int16_t cursorColumn;      // 1..80
extern int16_t suppressCodesOnce; // nonzero: the next DoorPrint translates no colour spans
extern int16_t ripTerminal;       // 1/0: the caller answered as a RIP terminal (detection)
extern int16_t statusHelpShown;   // 1/0: the key-help layout is showing on the status line

// ---- Input state: key and line input --------------------------------------------------------
extern std::string inputText;  // result of every line input and key poll
extern int16_t noNewLineOnce;  // 1/0
extern int16_t lastKeyCode;    // key code of the last key
extern int32_t lastKeyTime;    // SecondsOfDay of the last key: the inactivity clock
extern int16_t chatActive;     // 1/0

// ---- Application settings the framework reads and never sets: set by the door after DoorStart
extern int16_t arrowKeyMode;    // 1/0 (any nonzero gives arrow words; exactly 1 also PgUp...)
extern int16_t allowHighAscii;  // 1/0
extern int16_t keyboardTimeout; // seconds; below 60 means 300
extern int16_t ripDetect;       // 1/0

// ---- Terminal detection: door/terminal_detect.cpp --------------------------------------------
extern std::string ripReply; // everything the terminal sent back to the RIP query
