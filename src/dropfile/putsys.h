// The drop-file writers, run once at the end of a remote call by the writer of DropFileKind. They
// write the time counters as they stand in DropInfo (the status line keeps them up to date). A
// file that cannot be written is a thrown DoorError. Text drop files are replaced safely as a
// whole; binary records are written in place, every byte the door does not own as it was read.
#pragma once
#include "dropfile/drop_info.h"

void WriteDoorSys();    // kind 3: full, or short when the directory lines were empty
void WritePcboardSys(); // kind 1: user record, PCBOARD.SYS; on hangUpRequested the log-off form
void WriteUsersSys();   // kind 2: user record, PCBOARD.SYS (log-off form), then USERS.SYS
void WriteCallinfo();   // kind 4
void WriteDorinfo();    // kind 6
void WriteSfdoors();    // kind 7
void WriteUserinfo();   // kind 8 (the end of call sets userinfoLines.text[16] to "Y" first when
                        // it logs the caller off)
void WriteTribbs();     // kind 10
