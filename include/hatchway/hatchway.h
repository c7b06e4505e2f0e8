// Hatchway layer: door
// Hatchway, a door framework for BBSes: the one header a door includes.
//
// A door is a function run by RunDoorProgram. It sets the four identity texts (doorName,
// doorVersion, programName, doorAuthor), calls DoorStart, which reads the command line, the
// configuration file and the BBS's drop file and opens the caller's line, and then talks to the
// caller with DoorPrint and DoorInput, which mirror everything on the local screen and keep the
// call supervised (time left, inactivity, carrier, the sysop's keys) while they wait. It ends
// with DoorExit, which writes the drop file back for the BBS. A fatal error (ThrowDoorError, or
// any failure the door does not catch) ends the call through the framework's error handler.
//
//   #include <hatchway/hatchway.h>
//
//   [[noreturn]] void Hello() {
//     doorName = "Hello";
//     doorVersion = " v1.0";
//     programName = "HELLO";
//     doorAuthor = "A. Sysop";
//     DoorStart();
//     CloseConfigFile();
//     DoorPrint("Hello, " + DropInfo.firstName + "!", {.fore = 14, .newLine = true});
//     DoorPressEnter();
//     DoorExit("Y");
//   }
//
//   int main(int argc, char **argv) { return RunDoorProgram(argc, argv, Hello); }
//
// Everything here keeps the framework's published names. Routines with long argument lists have
// a positional form and a form with named options beside it.
#pragma once
#include "hatchway/caller_record.h"
#include "hatchway/display.h"
#include "hatchway/door.h"
#include "hatchway/fatal_error.h"
#include "hatchway/shared_fields.h"
#include "hatchway/shared_file.h"
