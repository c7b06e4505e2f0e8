// Hatchway layer: dropfile
// The caller record: what the door knows of the caller and the call, read from the BBS's drop
// file, changed during the call and written back at its end. One process-wide instance.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Lines a text format carries without interpreting, by line number (slot 0 is unused): the text
// as read, and for the lines that hold a number, that number (written back in the plain form).
template <size_t LineCount> struct KeptLines {
  std::array<std::string, LineCount + 1> text;
  std::array<int32_t, LineCount + 1> number{};
};

// The binary PCBoard records as read, kept whole so that a write-back changes only the bytes the
// door owns.
inline constexpr size_t kPcboardSysSize = 128;
inline constexpr size_t kPcbUserRecordSize = 400;
inline constexpr size_t kUsersSysShortSize = 258; // version below 1500
inline constexpr size_t kUsersSysLongSize = 285;  // version 1500 on: the short record + alias
struct PcbRecords {
  std::array<char, kPcboardSysSize> pcboardSys{};
  std::array<char, kPcbUserRecordSize> userRecord{};
  std::array<char, kUsersSysLongSize> usersSys{};
  int16_t usersSysLength = 0; // 258 or 285, by the version number
};
static_assert(sizeof(PcbRecords::pcboardSys) == 128);
static_assert(sizeof(PcbRecords::userRecord) == 400);
static_assert(sizeof(PcbRecords::usersSys) == 285);

// A number text whose value did not fit its field: the field holds the saturated value, and as
// long as it still does, the write-back gives the text back as it was read.
struct OversizeNumber {
  std::string text; // stripped
  int64_t value = 0; // the saturated value stored in the field
};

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
  // DOOR32.SYS: the connection the BBS hands over, which start-up turns into the line.
  int16_t commType = 0;       // line 1: 0 local, 1 serial, 2 telnet; -1 any other text
  std::string commHandleText; // line 2 as read: the descriptor's number
  std::string bbsSoftware;    // line 4
  KeptLines<36> callinfoLines; // CALLINFO.BBS 10, 11, 16 (number), 18, 24, 27, 28, 32 to 34, 36
  KeptLines<19> userinfoLines; // USERINFO.DAT 3, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17, 18
  KeptLines<33> sfdoorsLines;  // SFDOORS.DAT 8, 9, 10, 15, 16, 17 to 20, 22, 23, 25
  PcbRecords pcbRecords;
  std::map<std::string, OversizeNumber> oversizeNumbers; // by field name ("timesOn", ...)
};

extern DropInfoRecord DropInfo;
// 0 for a local run, else the drop-file format of the call: 1 PCBOARD.SYS, 2 USERS.SYS,
// 3 DOOR.SYS, 4 CALLINFO.BBS, 6 DORINFOx.DEF, 7 SFDOORS.DAT, 8 USERINFO.DAT, 9 GTUSER.BBS,
// 10 TRIBBS.SYS, 11 DOOR32.SYS.
extern int16_t DropFileKind;
