#pragma once
// Everything one run of the door works on: the session record, the main module's state, the
// configuration stream, and the platform services (the caller's line, the SysOp's console and
// keyboard, the clock, the random source). One Door lives for the whole run; every operation
// takes it first. Tests build one on fakes.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/console/local_console.h"
#include "platform/line/caller_key_filter.h"
#include "platform/line/comm_port.h"
#include "platform/os/clock.h"
#include "platform/os/random.h"
#include "session/door_session.h"

namespace zorvane {

/// The configuration file's lines, read once and handed out in order: start-up takes the door
/// lines, the game settings read on from there.
struct ConfigStream {
    std::vector<std::string> lines;
    size_t next = 0;
    bool AtEnd() const { return next >= lines.size(); }
};

/// The platform services a door runs on; none is owned.
struct Platform {
    Clock& clock;
    CommPort& port;
    LocalConsole& console;
    LocalKeyboard& keyboard;
    RandomSource& random;
};

struct Door;

/// What the session's own code calls in the folders above it, installed by them
/// (InstallSessionHandlers, main/session_handlers.h): the handlers of the two events served
/// between steps, and the ready-made pauses a screen file may end with. Unset, a carrier loss
/// or a recall still ends the program (without the door's exit), and a pause is skipped.
struct SessionHandlers {
    void (*carrierLost)(Door&) = nullptr;       ///< OnCarrierLost (door/)
    void (*recall)(Door&) = nullptr;            ///< SysopRecall (main/)
    void (*pressEnter)(Door&) = nullptr;        ///< PressEnter (door/)
    void (*pressEnterOrExit)(Door&) = nullptr;  ///< PressEnterOrExit (door/)
};

struct Door {
    explicit Door(Platform platform, std::string commandLine = {})
        : io(platform), commandLine(std::move(commandLine)) {}

    DoorSession session;
    Platform io;
    /// The program's arguments joined by single blanks, as a DOS command tail.
    std::string commandLine;
    std::optional<ConfigStream> config;

    // Main-module state shared with the game module.
    i16 AsciiScreens = 0;  ///< -1: screen files in their ".asc" variant; 0: ".ans"

    // Game settings, read once from the configuration file after the door's own lines.
    i16 ChargePerTry = 0;                  ///< minutes each try costs, >= 0
    i16 NearMatchPrize = 0;                ///< minutes a NearMatch gives, >= 0
    std::array<std::string, 3> PrizeText;  ///< jackpot of Big-3, Big-4, Big-5 at index game - 3
    std::string WinnerLogPath;             ///< the winner notification file

    /// A run-time failure the main module's trap is handling while it tells the caller; an exit
    /// reached meanwhile (a hang-up at the trap's prompt) logs it.
    struct PendingError {
        i16 number = 0;
        i16 location = 0;
    };
    std::optional<PendingError> pendingError;

    /// When the door started, on the clock that never jumps, and the wall clock's second then:
    /// the minutes spent in the door count the wall-clock minute boundaries passed since.
    int64_t startMs = 0;
    int startSecond = 0;

    /// When the last keystroke that counts as activity came, on the clock that never jumps
    /// (lastKeyTime in the session keeps the time of day).
    int64_t lastKeyMs = 0;

    /// While a chat runs: the door's minute count (the wall-clock minute boundaries passed since
    /// the door started) when it began. The accounting gives the minutes chatted so far back at
    /// once, so a call that ends inside the chat is not charged for it; counted on the door's
    /// own minutes, the credit and the charge step together.
    struct ChatClock {
        long long startMinute = 0;
    };
    std::optional<ChatClock> chat;

    /// What the caller is doing, for the SysOp's list of seats: "title", "selection", "Big-3".
    std::string callerActivity = "title";
    SessionHandlers handlers;

    // Events served between steps.
    bool recallArmed = false;       ///< F8 is bound to the recall handler
    bool recallPending = false;     ///< F8 was pressed and waits to be served
    std::deque<uint8_t> localKeys;  ///< local key bytes read but not yet taken
    CallerKeyFilter callerKeys;     ///< the caller's bytes on their way to becoming keys
    bool hangupServed = false;      ///< a hang-up signal without an open line was served

    /// The exit status the process reports; set only through SetExitCode.
    std::optional<uint8_t> exitCode;
    /// The exit status a failure reports from the step running now (exitstatus::, the
    /// configuration's, the drop file's, the caller's line's); a run-time failure when unset.
    std::optional<uint8_t> failureStatus;
    /// What the door has told the SysOp about failures (display/sysop_notes.h), printed on
    /// standard error at the end.
    std::vector<std::string> sysopNotes;
};

}  // namespace zorvane
