// The caller record: what the door knows of the caller and the call, read from the BBS's drop
// file, changed during the call and written back at its end. One process-wide instance.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DropInfoRecord {
  // ---- Caller identity and account ----
  std::string userName, firstName, lastName, alias, city, homePhone, dataPhone, password;
  std::string birthDate, userComment;
  int16_t recordNumber = 0;
  int32_t securityLevel = 0;
  int16_t timesOn = 0;
  std::string lastCallDate, expertMode, protocol;
  int16_t pageLength = 0;
  std::string expirationDate, conferencesJoined, conference, lastScanDate;
  int32_t uploads = 0, downloads = 0, uploadK = 0, downloadK = 0, downloadKToday = 0;
  int32_t downloadKLimit = 0, filesToday = 0, filesPerDay = 0;
  int16_t doorsOpened = 0;
  int32_t messagesLeft = 0;
  int16_t defaultColor = 0, timeCredits = 0;

  // ---- Connection and local screen ----
  std::string portName;
  int16_t portNumber = 0; // 1..15, 0 when there is none
  std::string baudRate;   // exactly "LOCAL" for a local call
  std::string lockedRate;
  int16_t nodeNumber = 0;
  int16_t localMode = 0;       // 1/0
  int16_t errorCorrecting = 0; // -1/0
  int16_t localDisplay = 0;    // -1/0
  int16_t printerOn = 0;       // -1/0
  int16_t pageBell = 0;        // -1/0
  int16_t callerAlarm = 0;     // -1/0
  std::string graphicsText;
  int16_t graphicsMode = 0; // -1/0
  int16_t ansiTerminal = 0; // -1/0

  // ---- Time of the call (minutes unless said otherwise) ----
  int16_t minutesLeft = 0;
  std::string logonTime;
  int16_t logonMinute = 0, minutesUsed = 0, timeLeft = 0, minutesInDoor = 0;
  int16_t doorStartMinute = 0, timeAdjust = 0, timeAllowed = 0;
  int32_t downloadBytesAllowed = 0;

  // ---- Kept only so that the write-back reproduces what the door does not interpret ----
  std::string doorSysBaud;
  int16_t dataBits = 0;
  std::string secondsLeftText, mainDir, genDir, sysopNameText, eventTime, ngAnsi;
  std::string recordLockingText;
  int16_t recordLocking = 0; // -1/0
  std::string lastCallTime, dropBbsName, dropSysopFirst, dropSysopLast, dorinfoBaudLine;
  std::string optionalLastLine, tribbsLine15;
  std::string pcbSysopFlag, pcbNodeChat, pcbLanguage;
  std::string usersFilePath, callerLogPath;
  // The drop-file readers add their format's kept lines and records below.
};

extern DropInfoRecord DropInfo;
extern int16_t DropFileKind; // 0 local run, 1..10 the drop-file format (see getsys.h)

// Puts the caller record and every shared field of the framework back to program start.
void ResetAllState();
