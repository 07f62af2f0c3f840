/*
 * Checks a configuration and the files a call depends on, prints a line for each finding and
 * returns an exit status. RunSetupCheck parses the arguments, puts the node into the environment
 * and passes one Findings object through all the checks; it counts what they report and keeps the
 * status of the first problem. The configuration comes first because its door lines and settings
 * feed the prize and write checks, which still run on empty optionals when it fails. The
 * configuration, lock-out and prize checks turn a RuntimeFailure into a problem line, so one bad
 * file does not hide the findings after it.
 */
#include "main/setup_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/screen_files.h"
#include "door/start_door.h"
#include "dropfiles/drop_file_dispatch.h"
#include "game/game_settings.h"
#include "game/prize_status.h"
#include "game/setting_items.h"
#include "main/screens.h"
#include "main/write_checks.h"
#include "platform/files/files.h"
#include "platform/os/civil_time.h"
#include "platform/os/clock.h"
#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "platform/os/text_out.h"
#include "platform/text/cp437.h"
#include "platform/text/text.h"
#include "session/numeric_value.h"

namespace zorvane {
namespace {

// The files' text as a terminal may show it: CP437 as UTF-8, every control character (an
// escape sequence in a configuration line) written out as \xNN instead of acting.
std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (const char ch : text) {
        // The cast comes before the comparisons because a signed char from 0x80 up would be
        // negative and pass for a control character. An escape byte, 0x1B, splits into 1 and 11
        // and is printed as \x1b.
        const auto byte = static_cast<uint8_t>(ch);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        } else if (byte >= 0x80) {
            shown += Cp437ToUtf8(byte);
        } else {
            shown += ch;
        }
    }
    return shown;
}

// Callers pass the raw text: Printable has run by the time the quotes are added, and running it
// twice would take the UTF-8 bytes of the first pass for CP437.
std::string Quoted(std::string_view text) {
    return "\"" + Printable(text) + "\"";
}

// The findings as they are printed, and what they add up to.
class Findings {
  public:
    void Ok(const std::string& text) { Print("ok      ", text); }
    /// Worth knowing, nothing to mend.
    void Note(const std::string& text) { Print("note    ", text); }
    // Warnings appear in the verdict's counts but change neither its "work" nor the exit status.
    void Warning(const std::string& text) {
        ++warnings_;
        Print("warning ", text);
    }
    // The counter is tested before it goes up, so only the first problem sets the status. The
    // order of the checks therefore decides the exit status: a bad game line followed by a failed
    // write returns kConfiguration, not kCannotWrite.
    void Problem(uint8_t status, const std::string& text) {
        if (problems_++ == 0) status_ = status;
        Print("problem ", text);
    }

    // The verdict line; the exit status.
    int Verdict() const {
        std::string line =
            std::string("verdict: a call would ") + (problems_ == 0 ? "work" : "not work");
        // The comma is added only when a problem count stands before it: one problem and two
        // warnings give "(1 problem, 2 warnings)", two warnings alone give "(2 warnings)", and
        // with neither there are no parentheses.
        std::string counts;
        if (problems_ > 0) counts = Count(problems_, "problem");
        if (warnings_ > 0) counts += (counts.empty() ? "" : ", ") + Count(warnings_, "warning");
        if (!counts.empty()) line += " (" + counts + ")";
        WriteText(STDOUT_FILENO, line + "\n");
        return problems_ == 0 ? exitstatus::kCallEnded : status_;
    }

  private:
    static std::string Count(int n, std::string_view what) {
        return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
    }
    static void Print(std::string_view mark, const std::string& text) {
        WriteText(STDOUT_FILENO, std::string(mark) + text + "\n");
    }
    int warnings_ = 0;
    int problems_ = 0;
    uint8_t status_ = 0;
};

struct CheckRequest {
    std::string configPath;
    // Empty without --node, and then RunSetupCheck leaves the environment as it found it.
    std::optional<int> node;
};

// Starts at the third argument, after the program's name and the command word, and takes the path
// and --node in either order. A second path, another word starting with "--", a --node with
// nothing after it or no path at all gives nullopt. A repeated --node keeps the last number.
std::optional<CheckRequest> ReadRequest(int argc, char** argv) {
    CheckRequest request;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--node" && i + 1 < argc) {
            char* end = nullptr;
            const long node = std::strtol(argv[++i], &end, 10);
            // An empty word and trailing characters, as in "3x", are refused here, because strtol
            // itself would return 0 or 3 for them. A number too large for a long is returned as
            // the nearest limit and so fails the range test as well.
            if (*argv[i] == '\0' || *end != '\0' || node < 1 || node > 32767) return std::nullopt;
            request.node = static_cast<int>(node);
        } else if (request.configPath.empty() && !word.starts_with("--")) {
            request.configPath = word;
        } else {
            return std::nullopt;
        }
    }
    if (request.configPath.empty()) return std::nullopt;
    return request;
}

struct DropKindText {
    i16 kind;
    std::string_view name;
    std::string_view writtenBack;
};

// CheckDoorLines looks a kind up here, so a kind without a row is reported as unknown and its file
// is not looked for. A new kind of drop file needs a row with a phrase that fits in parentheses
// after its name.
constexpr DropKindText kDropKinds[] = {
    {dropkind::kPcboardSys, "PCBOARD.SYS", "its records are updated in place"},
    {dropkind::kUsersSys, "USERS.SYS", "its records are updated in place"},
    {dropkind::kDoorSys, "DOOR.SYS", "written back"},
    {dropkind::kCallInfo, "CALLINFO.BBS", "written back"},
    {dropkind::kDorInfo, "DORINFOx.DEF", "written back"},
    {dropkind::kSfDoors, "SFDOORS.DAT", "written back"},
    {dropkind::kUserInfo, "USERINFO.DAT", "read over the DOOR.SYS beside it and written back"},
    {dropkind::kGtUser, "GTUSER.BBS", "never written back"},
    {dropkind::kTriBbs, "TRIBBS.SYS", "written back"},
    {dropkind::kDoor32Sys, "DOOR32.SYS", "never written back"},
};

// Whether a drop file is there for the door to read. Not there is only a warning: the BBS
// writes it for each call, just before it starts the door.
void CheckDropFilePresent(Findings& findings, const std::string& path, std::string_view what) {
    const std::optional<std::string> found = FindPath(path);
    struct stat info {};
    if (!found) {
        // An absent file is judged by the folder it would be written to. A path without a folder
        // part, or one whose folder exists, gets a note; a missing folder gets a warning, because
        // the BBS could not put the file there as things stand. Neither counts as a problem.
        const std::string folder = FolderOf(ResolvePathForWrite(path));
        if (folder.empty() || FindPath(folder)) {
            findings.Note(std::string(what) + " " + Quoted(path) +
                          " is not there now: the BBS writes it for each call");
        } else {
            findings.Warning(std::string(what) + " " + Quoted(path) +
                             " is not there, nor its folder " + Quoted(folder) +
                             ": the BBS must write it there before it starts the door");
        }
    } else if (stat(found->c_str(), &info) != 0) {
        findings.Problem(exitstatus::kDropFile,
                         std::string(what) + " " + Quoted(*found) + ": " + std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        // The kind is tested before readability, so that a folder or a device under this name is
        // reported as what it is.
        findings.Problem(exitstatus::kDropFile, std::string(what) + " " + Quoted(*found) +
                                                    ": not a regular file (" +
                                                    std::string(KindOfFile(info.st_mode)) + ")");
    } else if (const int error = ReadabilityError(*found); error != 0) {
        findings.Problem(exitstatus::kDropFile,
                         std::string(what) + " " + Quoted(*found) + ": " + std::strerror(error));
    } else {
        findings.Ok(std::string(what) + " " + Quoted(*found) + " is there and readable");
    }
}

// The configuration's door lines and the drop file they name; the game lines' first line.
struct DoorLines {
    std::string dropFilePath;
    i16 dropFileKind = dropkind::kNone;
    // An index counted from 0, so 4 means the fifth line. CheckDoorLines moves it to 6 for a
    // GTUSER.BBS, where the port and node lines come in between.
    size_t gameLinesFrom = 4;
};

// Reads the first four lines without a bounds check, so the caller must make sure they exist, as
// CheckConfiguration does. The kind is taken from the path after its placeholders are expanded,
// and an unknown kind is a problem that does not stop the remaining lines from being listed.
DoorLines CheckDoorLines(Findings& findings, const std::vector<std::string>& lines,
                         const CheckRequest& request) {
    DoorLines door;
    const std::string written(TrimBlanks(lines[0]));
    door.dropFilePath = ExpandPlaceholders(written);
    door.dropFileKind = DropFileKindOf(door.dropFilePath);
    std::string line1 = "line 1, the drop file: " + Quoted(written);
    // The expanded path is added only where it differs from the line, so a path without
    // placeholders is not printed twice.
    if (door.dropFilePath != written) {
        line1 += " is " + Quoted(door.dropFilePath) +
                 (request.node ? " for node " + std::to_string(*request.node) : std::string());
    }
    const DropKindText* kind = nullptr;
    for (const DropKindText& entry : kDropKinds) {
        if (entry.kind == door.dropFileKind) kind = &entry;
    }
    if (kind == nullptr) {
        findings.Problem(exitstatus::kDropFile,
                         line1 + ": no kind of drop file the door knows by that name");
    } else {
        findings.Ok(line1 + ", a " + std::string(kind->name) + " (" +
                    std::string(kind->writtenBack) + ")");
        if (door.dropFileKind == dropkind::kUserInfo) {
            std::string doorSys = door.dropFilePath;
            // The last 12 characters are the name USERINFO.DAT, by which the kind was recognized.
            // For "bbs/USERINFO.DAT", 16 characters long, the replacement starts at 4 and gives
            // "bbs/DOOR.SYS".
            doorSys.replace(doorSys.size() - 12, 12, "DOOR.SYS");
            CheckDropFilePresent(findings, doorSys, "the DOOR.SYS beside it,");
        }
        CheckDropFilePresent(findings, door.dropFilePath, "the drop file");
    }
    findings.Ok("line 2, the BBS's name: " + Quoted(TrimBlanks(lines[1])));
    findings.Ok("line 3, the SysOp's first name: " + Quoted(TrimBlanks(lines[2])));
    findings.Ok("line 4, the SysOp's last name: " + Quoted(TrimBlanks(lines[3])));
    if (door.dropFileKind == dropkind::kGtUser) {
        door.gameLinesFrom = 6;
        for (size_t i = 4; i < 6; ++i) {
            const bool there = i < lines.size();
            // Values below 1 are raised to 1, and a line that is not there counts as 1 too. A line
            // "0" is thus shown as 1 with the original text beside it, which lets the reader see
            // the difference.
            const i16 value = there ? std::max<i16>(NumericValue(lines[i]), 1) : 1;
            findings.Ok("line " + std::to_string(i + 1) +
                        (i == 4 ? ", the port: " : ", the node: ") + std::to_string(value) +
                        (there ? " (the line says " + Quoted(lines[i]) + ")" : " (no such line)"));
        }
    }
    return door;
}

std::string PrizeShown(const std::string& prize) {
    return prize == kNoPrize ? std::string("no prize (the game cannot be played)") : Quoted(prize);
}

// Returns nullopt when the game lines cannot be read. The later checks then go without the
// settings: the prizes are described only as "the configured prize" and no winner file is tried
// for writing.
std::optional<GameSettings> CheckGameLines(Findings& findings,
                                           const std::vector<std::string>& lines, size_t from,
                                           const std::string& path) {
    GameSettings settings;
    try {
        settings = ReadGameLines(lines, from, path);
    } catch (const RuntimeFailure& failure) {
        findings.Problem(exitstatus::kConfiguration, "the game lines from line " +
                                                         std::to_string(from + 1) + ": " +
                                                         Printable(failure.detail));
        return std::nullopt;
    }
    // Items are numbered 0 to 5: the charge, the NearMatch prize, the three jackpots and the
    // winner file. The line number comes from lineOf rather than from the item's position, so each
    // finding names the line recorded for that item.
    const auto line = [&](size_t item) { return "line " + std::to_string(settings.lineOf[item]); };
    findings.Ok(line(0) + ", the minutes a try costs: " + std::to_string(settings.chargePerTry) +
                (settings.chargePerTry == 0 ? " (every game is free)" : ""));
    findings.Ok(line(1) +
                ", the minutes a NearMatch wins: " + std::to_string(settings.nearMatchPrize));
    for (size_t game = 0; game < 3; ++game) {
        findings.Ok(line(2 + game) + ", the Big-" + std::to_string(game + 3) +
                    " jackpot: " + PrizeShown(settings.prizeText[game]));
    }
    findings.Ok(line(5) + ", the winner file: " + Quoted(settings.winnerLogPath));
    for (const std::string& warning : settings.warnings) {
        // Drops everything up to and including the first ": ", so that the warning's leading part
        // is not printed after the "warning" mark.
        findings.Warning(Printable(warning.substr(warning.find(": ") + 2)));
    }
    if (from + 6 < lines.size()) {
        findings.Ok("lines " + std::to_string(from + 7) + " on are not read");
    }
    return settings;
}

// The settings go out through the parameter and the door lines through the result because they can
// fail separately: bad game lines leave the settings empty while the drop file is still known to
// CheckWrites. When the file is unreadable or too short, both stay empty.
std::optional<DoorLines> CheckConfiguration(Findings& findings, const CheckRequest& request,
                                            std::optional<GameSettings>& settings) {
    std::vector<std::string> lines;
    try {
        lines = SplitTextLines(ReadWholeFile(request.configPath));
    } catch (const RuntimeFailure& failure) {
        findings.Problem(exitstatus::kConfiguration,
                         "the configuration: " + Printable(failure.detail));
        return std::nullopt;
    }
    // This guards the unchecked indexing in CheckDoorLines. Missing game lines are left for
    // CheckGameLines to report.
    if (lines.size() < 4) {
        findings.Problem(exitstatus::kConfiguration,
                         "the configuration " + Quoted(request.configPath) + " has " +
                             std::to_string(lines.size()) + " lines, fewer than the 4 it needs");
        return std::nullopt;
    }
    findings.Ok("the configuration " + Quoted(request.configPath) + ": " +
                std::to_string(lines.size()) + " lines");
    DoorLines door = CheckDoorLines(findings, lines, request);
    settings = CheckGameLines(findings, lines, door.gameLinesFrom, request.configPath);
    return door;
}

struct ScreenPair {
    std::string_view colour;
    std::string_view plain;
    std::string_view shows;
};

constexpr ScreenPair kScreens[] = {
    {"Zorvane.ans", "Zorvane.asc", "the title"},
    {"MM.ans", "MM.asc", "the selection menu"},
    {"Instruct.Ans", "Instruct.Asc", "the instructions"},
    {"gameplay.ans", "gameplay.asc", "a play"},
    {"NoTime.Ans", "Notime.Asc", "not enough time"},
    {"CLOSING.ans", "CLOSING.asc", "the closing screen"},
};

// A screen that cannot be shown costs the caller only that screen ("File not found!").
void CheckScreens(Findings& findings) {
    for (const ScreenPair& pair : kScreens) {
        const std::optional<std::string> colour = ScreenFileProblem(pair.colour);
        const std::optional<std::string> plain = ScreenFileProblem(pair.plain);
        const auto state = [](std::string_view name, const std::optional<std::string>& problem) {
            if (!problem) return std::string(name) + ": a regular file";
            // A problem text starting with "is " reads on as a sentence after the file's name, so
            // it is joined with a space; other texts follow a colon.
            return std::string(name) + (problem->starts_with("is ") ? " " : ": ") + *problem;
        };
        const std::string text = "screen file " + state(pair.colour, colour) + "; its .asc twin " +
                                 state(pair.plain, plain) + " (" + std::string(pair.shows) + ")";
        // One unusable twin is enough for the warning, since which of the two is shown depends on
        // the caller's screens. The line describes both, so the pair gives a single finding.
        if (colour || plain) {
            findings.Warning(text + ": the caller would see \"File not found!\" instead");
        } else {
            findings.Ok(text);
        }
    }
}

void CheckLockoutList(Findings& findings) {
    const std::optional<std::string> found = FindPath(kLockoutListName);
    if (!found) {
        findings.Ok("lock-out list " + std::string(kLockoutListName) +
                    ": not there, no caller is barred");
        return;
    }
    try {
        ItemReader reader;
        reader.lines = SplitTextLines(ReadWholeFile(*found));
        reader.source = *found;
        // This must come before the loop, which reads an item before it first tests for the end.
        if (reader.lines.empty()) {
            findings.Problem(exitstatus::kRunTimeFailure,
                             "lock-out list " + Quoted(*found) +
                                 " is empty: every call would end in error 62 (Input past end "
                                 "of file) before the title; delete it rather than empty it");
            return;
        }
        int names = 0;
        do {
            // Empty items are not counted because they name nobody. A name listed twice counts
            // twice.
            names += ReadItem(reader).empty() ? 0 : 1;
        } while (!AtEndOfItems(reader));
        findings.Ok("lock-out list " + Quoted(*found) + ": readable, bars " +
                    std::to_string(names) + (names == 1 ? " name" : " names"));
    } catch (const RuntimeFailure& failure) {
        findings.Problem(exitstatus::kRunTimeFailure,
                         "lock-out list: " + Printable(failure.detail));
    }
}

void CheckPrizeStatus(Findings& findings, const std::optional<GameSettings>& settings) {
    for (int game = 3; game <= 5; ++game) {
        const std::string name = PrizeStatusFileName(game);
        const std::string big = "Big-" + std::to_string(game);
        // Looked up separately from ReadPrizeStatus to tell a missing file from one with only
        // blank lines, as both come back without a status. The branches that have a status use the
        // path unchecked, relying on the file having been found.
        const std::optional<std::string> found = FindPath(name);
        const std::string configured =
            settings ? PrizeShown(settings->prizeText[static_cast<size_t>(game - 3)])
                     : std::string("the configured prize");
        try {
            const std::optional<std::string> status = ReadPrizeStatus(game);
            if (!status) {
                std::string line = name;
                line += found ? ": holds only blank lines" : ": not there";
                line += "; ";
                line += big;
                line += " is open with its configured prize ";
                line += configured;
                findings.Ok(line);
            } else if (SaysWon(*status)) {
                findings.Ok(Quoted(*found) + ": " + big + " was won by " +
                            Quoted(WinnerNamed(*status)) +
                            " and is closed until the file is deleted or rewritten");
            } else {
                // The prize shown here is the one in the status file, which takes the place of the
                // configured prize.
                findings.Ok(Quoted(*found) + ": readable; " + big + " is open with the prize " +
                            PrizeShown(*status));
            }
        } catch (const RuntimeFailure& failure) {
            findings.Problem(exitstatus::kRunTimeFailure,
                             name + ": " + Printable(failure.detail) +
                                 (failure.number == 62 ? " (an empty file fails every call)" : ""));
        }
    }
}

// Gathers the places a call would write to and reports the outcome for each. What the
// configuration could not supply is left out of the list, so a broken configuration still gets the
// remaining places checked.
void CheckWrites(Findings& findings, const std::optional<DoorLines>& door,
                 const std::optional<GameSettings>& settings) {
    WritePlaces places;
    places.seat = true;  // every call with a caller opens a seat
    // A drop file not there yet is the BBS's to make, with its folder.
    if (door && FindPath(door->dropFilePath)) {
        places.dropFilePath = door->dropFilePath;
        places.dropFileKind = door->dropFileKind;
    }
    if (settings) places.winnerLogPath = settings->winnerLogPath;
    for (const WriteCheck& check : CheckDoorWrites(places)) {
        if (check.problem) {
            findings.Problem(exitstatus::kCannotWrite, "cannot write " + Printable(check.what) +
                                                           ": " + Printable(check.problem->reason));
        } else {
            findings.Ok("can write " + Printable(check.what));
        }
    }
}

std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

void CheckTimeZone(Findings& findings) {
    SystemClock clock;
    const WallTime now = clock.Now();
    // The local reading is turned into seconds as if it were UTC, so subtracting the true UTC
    // seconds leaves the zone's offset, positive to the east.
    const int64_t offset = SecondsFromCivil(now) - static_cast<int64_t>(std::time(nullptr));
    // The clock's reading and the system's second may straddle a tick: a zone is whole minutes.
    const int64_t minutes = (offset >= 0 ? offset + 30 : offset - 30) / 60;
    // The sign is printed separately from the digits. An offset of -30 minutes has 0 whole hours,
    // which could not carry a minus, and so it is shown as "-00:30".
    const int64_t shown = minutes < 0 ? -minutes : minutes;
    const char* tz = std::getenv("TZ");
    findings.Ok(std::string("time zone: ") +
                (tz == nullptr ? "TZ is not set, so /etc/localtime" : "TZ=" + Quoted(tz)) +
                "; the clock reads " + std::to_string(now.year) + "-" + TwoDigits(now.month) + "-" +
                TwoDigits(now.day) + " " + TwoDigits(now.hour) + ":" + TwoDigits(now.minute) +
                ", UTC" + (minutes < 0 ? "-" : "+") + TwoDigits(static_cast<int>(shown / 60)) +
                ":" + TwoDigits(static_cast<int>(shown % 60)));
}

constexpr std::string_view kCheckUsage = "Usage: zorvane check CONFIG [--node N]\n";

}  // namespace

// Returns kUsage for bad arguments before any check runs, otherwise the status from Verdict:
// kCallEnded without problems, or the first problem's status.
int RunSetupCheck(int argc, char** argv) {
    const std::optional<CheckRequest> request = ReadRequest(argc, argv);
    if (!request) {
        WriteText(STDERR_FILENO, kCheckUsage);
        return exitstatus::kUsage;
    }
    if (request->node) {
        // The node's own drop file: the placeholders a BBS sets per node.
        const std::string node = std::to_string(*request->node);
        // Both variables are set before CheckConfiguration, which expands the placeholders in the
        // drop file's path. The last argument makes the requested node replace a value already in
        // the environment.
        setenv("PCBNODE", node.c_str(), 1);
        setenv("WCNODEID", node.c_str(), 1);
    }
    Findings findings;
    std::optional<GameSettings> settings;
    const std::optional<DoorLines> door = CheckConfiguration(findings, *request, settings);
    CheckScreens(findings);
    CheckLockoutList(findings);
    CheckPrizeStatus(findings, settings);
    CheckWrites(findings, door, settings);
    CheckTimeZone(findings);
    return findings.Verdict();
}

}  // namespace zorvane
