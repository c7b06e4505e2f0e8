// Pieces of the PCBoard formats shared by the PCBOARD.SYS and USERS.SYS readers and writers.
#pragma once
#include <cstdint>
#include <string>

// Where PCBOARD.SYS is: the drop file itself, or beside USERS.SYS.
std::string PcboardSysPath();

// PCBOARD.SYS record 1 into pcbRecords.pcboardSys; a short file reads its missing bytes as NUL,
// unless `stopWhenShort` (the USERS.SYS call), where it throws DropFileStop.
void ReadPcboardSysRecord(bool stopWhenShort, int16_t location);
// The connect rate and the locked rate; a blank connect rate ends the program silently.
void TakePcboardRates();
// The other PCBOARD.SYS fields, in the record's order (USERS.SYS calls skip the password, the
// language and the full name).
void TakePcboardSysFields();
// Writes PCBOARD.SYS record 1 in place: the normal write-back, or the log-off record.
void WritePcboardSysRecord(bool logOff, int16_t location);

// The caller's user record (recordNumber of usersFilePath): read, and written back in place.
void ReadPcbUserRecord(int16_t location);
void WritePcbUserRecord(int16_t location);

// The four log-off lines appended to the node's caller log.
void AppendCallerLog(int16_t location);
