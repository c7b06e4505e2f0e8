// The drop-file readers. Each reads the file named by dropFilePath, fills DropInfo and sets
// DropFileKind before it opens anything. A file that cannot be read is a thrown DoorError; a
// PCBoard call with a blank connect rate ends silently (platform::ProcessEnd with 0); a USERS.SYS
// call whose PCBOARD.SYS is too short throws DropFileStop. No reader draws on a screen.
#pragma once
#include "dropfile/drop_info.h"
#include "platform/process.h"

// A text drop file that still held nothing after its rereads: error 53 at the reading step.
// Start-up ends the call as for a missing file, with the reader's code as the location.
struct EmptyDropFile : DoorError {};

// DropFileKind values.
enum DropFileKindValue : int16_t {
  kDropNone = 0,
  kDropPcboardSys = 1,
  kDropUsersSys = 2,
  kDropDoorSys = 3,
  kDropCallinfo = 4,
  kDropDorinfo = 6,
  kDropSfdoors = 7,
  kDropUserinfo = 8,
  kDropGtuser = 9,
  kDropTribbs = 10,
  kDropDoor32 = 11,
};

void ReadDoorSys();    // DOOR.SYS, kind 3
void ReadPcboardSys(); // PCBOARD.SYS with PCBOARD.DAT and the user record, kind 1
void ReadUsersSys();   // USERS.SYS with PCBOARD.SYS, PCBOARD.DAT and the user record, kind 2
void ReadCallinfo();   // CALLINFO.BBS, kind 4
void ReadDorinfo();    // DORINFOx.DEF, kind 6
void ReadSfdoors();    // SFDOORS.DAT, kind 7
void ReadUserinfo();   // USERINFO.DAT on top of the DOOR.SYS beside it, kind 8
void ReadGtuser();     // GTUSER.BBS, kind 9 (portNumber and nodeNumber come from the configuration)
void ReadTribbs();     // TRIBBS.SYS, kind 10
void ReadDoor32Sys();  // DOOR32.SYS, kind 11 (never written back)

// Finds PCBOARD.DAT (PCBDAT, else beside the drop file) and takes usersFilePath, callerLogPath,
// recordLocking and the sysop flag from it. Used by the two PCBoard readers.
void ReadPcboardDat();
