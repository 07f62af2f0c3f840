#pragma once
// The caller and door state of a session. Besides the values the door interprets it keeps
// every drop-file line and binary field that a writer must reproduce (KeptLines, in records
// each format defines), so the file the BBS gets back holds what it wrote plus the door's changes.
//
// Yes/no settings are bool; the drop-file readers and writers turn them into and out of each
// file's own form ("Y"/"N", "-1"/" 0", "TRUE"/"FALSE"). Binary-record fields that only pass
// through (deleteFlag) keep their raw value. Every field starts as 0, false or empty text.
#include <cstdint>
#include <string>

#include "session/kept_lines.h"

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

/// The caller's account as the BBS gave it in the drop file (and the users file): who the caller
/// is, their limits, counters and settings. Written back as read, but for what WriteBack holds.
struct CallerAccount {
    std::string aliasName;
    std::string userName;
    std::string firstName;
    std::string lastName;
    std::string city;
    std::string homePhone;
    std::string dataPhone;
    std::string birthDate;
    std::string password;  ///< kept only to be written back
    i16 userRecord = 0;
    std::string userComment;
    i32 securityLevel = 0;
    i16 timesOn = 0;
    std::string lastCallDate;
    std::string lastCallTime;
    std::string lastFileScanDate;
    std::string expirationDate;
    std::string expertMode;
    std::string defaultProtocol;
    i16 pageLength = 0;
    std::string conferencesRegistered;
    std::string currentConference;
    i16 lastConference = 0;
    std::string languageExtension;
    i32 messagesLeft = 0;
    i32 messagesRead = 0;
    i32 totalUploads = 0;
    i32 totalDownloads = 0;
    i32 totalUploadK = 0;
    i32 totalDownloadK = 0;
    i32 totalUploadBytes = 0;
    i32 totalDownloadBytes = 0;
    i32 dailyDownloadK = 0;
    i32 maxDailyDownloadK = 0;
    i32 filesDownloadedToday = 0;
    i32 maxDailyFiles = 0;
    i16 timeCredits = 0;
    i16 doorsOpened = 0;
    i16 elapsedTimeOn = 0;
    i16 deleteFlag = 0;
    i16 minutesAtEntry = 0;
    i16 timeAllowed = 0;
    std::string logonTime;  ///< HH:MM
    i16 logonMinute = 0;
    i32 logonSecond = 0;
    std::string eventTime;
    std::string recordLockingText;
    std::string nodeChatStatus;
    std::string ansiInNgMode;
    i16 defaultColor = 0;
    std::string secondsLeftText;
    std::string graphicsText;
};

/// The BBS, the node and the door as the configuration and the drop file name them.
struct BbsSetup {
    std::string bbsName;     ///< BBS name as configured ("Local" in a local session)
    std::string systemName;  ///< BBS name from the drop file
    std::string sysopFirstName;
    std::string sysopLastName;
    std::string sysopName;
    i16 nodeNumber = 0;
    std::string dropFilePath;
    i16 dropFileKind = dropkind::kNone;
    std::string doorName;
    std::string doorVersion;
    std::string mainDirectory;
    std::string genDirectory;
    std::string pcboardDatPath;
    std::string usersFilePath;
    std::string callerLogPath;
    i16 usersSysVersion = 0;
};

/// What the door changes and writes back: the minutes, and the flags the SysOp switches.
struct WriteBack {
    i16 minutesLeft = 0;
    i16 minutesUsed = 0;
    i16 gameMinutes = 0;      ///< net minutes the games took: charges positive, prizes negative
    i16 sysopTimeAdjust = 0;  ///< minutes the SysOp took away (negative: gave)
    bool printerOn = false;
    bool pageBell = false;
    bool callerAlarm = false;
    std::string sysopNextFlag;
    bool logoffOnExit = false;  ///< the caller logs off when the door ends
};

/// The caller's screen as the door drives it: the tracked cursor, what the terminal takes, and
/// the texts that move it.
struct ScreenState {
    i16 cursorRow = 0;
    i16 cursorColumn = 0;
    bool rawEcho = false;          ///< the next ShowText shows colour codes as they stand
    bool displayOn = false;        ///< mirror output on the local console
    bool ansiActive = false;       ///< the caller's terminal takes ANSI sequences
    bool graphicsAllowed = false;  ///< colour allowed; false: an ANSI caller gets no colour
    bool ripActive = false;        ///< the terminal answered the RIP probe
    bool ripProbeWanted = false;
    bool helpLineShown = false;
    bool chatActive = false;
    std::string lineEndText;  ///< CR LF
    std::string escapeText;   ///< ESC
    std::string spaceText;
    std::string backspaceText;
};

/// The last entry and the keyboard's time-out.
struct InputState {
    std::string lastKeys;  ///< the answer of the last input; empty when it timed out
    bool noNewLineAfterInput = false;
    i32 lastKeyTime = 0;      ///< seconds since midnight of the last counted keystroke
    i16 inactivityLimit = 0;  ///< keyboard inactivity limit, seconds
};

/// The caller's line: the port, its rates, and whether a caller is on it at all.
struct PortState {
    i16 comPort = 0;  ///< 1..15; 0 without a port
    std::string comPortName;
    std::string portSpeed;     ///< locked rate of the serial port (DTE rate)
    std::string connectSpeed;  ///< connect rate as decimal text; exactly "LOCAL" without a caller
    bool errorCorrected = false;
    i16 dataBits = 0;
    bool localMode = false;  ///< no caller on the line, nothing goes to the port
    bool useFossil = false;  ///< the caller's line is the BBS's stream
    i16 irqNumber = 0;
    i16 fossilStatus = 0;
};

/// The door's own minute count (session/time_accounting.h).
struct DoorMinutes {
    i16 doorStartMinute = 0;
    i16 currentMinute = 0;
    i16 minutesInDoor = 0;
};

/// The one record of caller and door state, in records that say what they hold.
struct DoorSession {
    CallerAccount account;
    BbsSetup bbs;
    WriteBack writeBack;
    ScreenState screen;
    InputState input;
    PortState port;
    DoorMinutes time;
    KeptLines kept;  ///< each drop-file format's own record (dropfiles/<format>_kept.h)
};

}  // namespace zorvane
