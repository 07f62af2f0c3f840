#pragma once
// The one record of caller and door state. Besides the values the door interprets it keeps
// every drop-file line and binary field that a writer must reproduce, so the file the BBS gets
// back holds what it wrote plus the door's changes. Fields are in their declared order.
//
// Flags hold -1 for yes and 0 for no, except localMode, ripActive, rawEcho and useFossil,
// which hold 1 and 0. Every field starts as 0 or empty text.
#include <array>
#include <cstdint>
#include <string>

namespace zorvane {

using i16 = int16_t;
using i32 = int32_t;

/// Which drop-file format a session was read from.
namespace dropkind {
inline constexpr i16 kNone = 0;  ///< local session, nothing written back
inline constexpr i16 kPcboardSys = 1;
inline constexpr i16 kUsersSys = 2;
inline constexpr i16 kDoorSys = 3;
inline constexpr i16 kCallInfo = 4;
inline constexpr i16 kDorInfo = 6;
inline constexpr i16 kSfDoors = 7;
inline constexpr i16 kUserInfo = 8;
inline constexpr i16 kGtUser = 9;  ///< read only
inline constexpr i16 kTriBbs = 10;
inline constexpr i16 kDoor32Sys = 11;  ///< read only: BBSes do not read it back
}  // namespace dropkind

struct DoorSession {
    i16 userInfoLine11 = 0;
    std::string aliasName;
    std::string callInfoLine32;
    std::string sfDoorsLine10;
    std::string ansiInNgMode;
    i16 userInfoLine13 = 0;
    std::string connectSpeed;  ///< connect rate as decimal text; exactly "LOCAL" without a caller
    std::string portSpeed;     ///< locked rate of the serial port (DTE rate)
    std::string dorinfoBaudLine;
    i16 defaultColor = 0;
    std::string sfDoorsLine9;
    std::string bbsName;     ///< BBS name as configured ("Local" in a local session)
    std::string systemName;  ///< BBS name from the drop file
    std::string birthDate;
    i16 callerAlarm = 0;
    std::string callerLogPath;
    std::string nodeChatStatus;
    i16 ripProbeWanted = 0;
    std::string city;
    std::string userInfoLine9;
    i16 comPort = 0;  ///< 1..15; 0 without a port
    std::string conferencesRegistered;
    std::string callInfoLine28;
    i32 maxDailyDownloadK = 0;
    std::array<uint8_t, 4> dailyDownloadBytes{};  ///< USERS.SYS field, four raw bytes
    std::string callInfoLine27;
    i16 deleteFlag = 0;
    i16 displayOn = 0;  ///< -1: mirror output on the local console
    i32 sfDoorsLine25 = 0;
    i32 filesDownloadedToday = 0;
    i32 userInfoLine17 = 0;
    i32 userInfoLine18 = 0;
    std::string userInfoLine16;
    std::string callInfoLine36;
    i16 doorsOpened = 0;
    std::string dorinfoLine13;
    i32 totalDownloads = 0;
    i16 errorCorrected = 0;
    std::string callInfoLine10;
    std::string eventTime;
    std::string currentConference;
    std::string expertMode;
    std::string expirationDate;
    i32 sfDoorsLine16 = 0;
    std::string firstName;
    std::string sfDoorsLine18;
    i16 ansiActive = 0;  ///< -1: the caller's terminal takes ANSI sequences
    std::string homePhone;
    std::string languageExtension;
    i16 lastConference = 0;
    std::string sfDoorsLine23;
    std::string sfDoorsLine22;
    std::string callInfoLine24;
    std::string lastCallDate;
    std::string callInfoLine18;
    std::string lastFileScanDate;
    i32 securityLevel = 0;
    i16 localMode = 0;      ///< 1: no caller on the line, nothing goes to the port
    std::string logonTime;  ///< HH:MM
    i16 logonMinute = 0;
    i32 logonSecond = 0;
    std::string callInfoLine11;
    std::string sfDoorsLine20;
    i32 maxDailyFiles = 0;
    i16 timeCredits = 0;
    std::string callInfoLine33;
    i16 graphicsAllowed = 0;  ///< -1: colour allowed; 0: ANSI caller gets no colour
    i32 messagesLeft = 0;
    i32 messagesRead = 0;
    std::string userName;
    std::string recordLockingText;
    i16 nodeNumber = 0;
    std::string sfDoorsLine19;
    i16 pageBell = 0;
    i16 pageLength = 0;
    i16 dataBits = 0;
    std::string password;  ///< kept only to be written back
    std::string genDirectory;
    std::string mainDirectory;
    i16 doorSysLinesRead = 0;  ///< how many lines the DOOR.SYS held, so none are dropped
    std::string pcboardDatPath;
    i16 usersSysVersion = 0;
    i16 printerOn = 0;
    std::string doorName;
    std::string defaultProtocol;
    std::string lastKeys;  ///< the answer of the last input; empty when it timed out
    i16 ripActive = 0;     ///< 1: the terminal answered the RIP probe
    std::string tribbsLine15;
    std::string userInfoLine12;
    i32 sfDoorsLine8 = 0;
    std::string dropFilePath;
    std::string sysopFirstName;
    std::string sysopNextFlag;
    std::string sysopLastName;
    std::string sysopName;
    std::string sfDoorsLine17;
    i16 dropFileKind = dropkind::kNone;
    i16 gameMinutes = 0;  ///< net minutes the games took: charges positive, prizes negative
    i16 timeAllowed = 0;
    std::string lastCallTime;
    i16 minutesLeft = 0;
    std::string callInfoLine34;
    i16 timesOn = 0;
    i16 minutesUsed = 0;
    i32 callInfoLine16 = 0;
    i32 dailyDownloadK = 0;
    i32 totalDownloadK = 0;
    i32 totalUploadK = 0;
    i32 totalDownloadBytes = 0;
    i32 totalUploadBytes = 0;
    i32 totalUploads = 0;
    std::string userComment;
    i16 userRecord = 0;
    std::string usersFilePath;
    std::string dataPhone;
    i16 elapsedTimeOn = 0;
    std::string comPortName;
    std::string doorSysBaudLine;
    std::string lineEndText;  ///< CR LF
    std::string escapeText;   ///< ESC
    std::string graphicsText;
    i16 logoffOnExit = 0;
    i16 minutesAtEntry = 0;
    std::string lastName;
    i16 doorStartMinute = 0;
    std::string secondsLeftText;
    i16 sysopTimeAdjust = 0;  ///< minutes the SysOp took away (negative: gave)
    std::string dorinfoSysopFirst;
    std::string dorinfoSysopLast;
    std::string doorSysSysopName;
    i16 rawEcho = 0;  ///< 1: the next ShowText shows colour codes as they stand
    i16 cursorRow = 0;
    i16 cursorColumn = 0;
    std::array<uint8_t, 128> pcboardSysImage{};
    std::array<uint8_t, 400> usersRecordImage{};
    std::array<uint8_t, 258> usersSysImage{};
    std::array<uint8_t, 285> usersSysImage15{};

    // Working fields of the main sequence, input, time, status line and port.
    std::string doorVersion;
    i16 inactivityLimit = 0;  ///< keyboard inactivity limit, seconds
    i32 lastKeyTime = 0;      ///< seconds since midnight of the last counted keystroke
    i16 noNewLineAfterInput = 0;
    i16 chatActive = 0;
    i16 helpLineShown = 0;
    i16 currentMinute = 0;
    i16 minutesInDoor = 0;
    i16 useFossil = 0;  ///< 1: the caller's line is the BBS's stream
    i16 irqNumber = 0;
    i16 fossilStatus = 0;
    std::string spaceText;
    std::string backspaceText;
};

}  // namespace zorvane
