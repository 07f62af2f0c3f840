// What a SysOp meets when the door does not start, through the real binary: its exit status,
// the SysOp's console (the reason on a row the ERROR! banner leaves free), standard error once
// the terminal is back in its normal mode, and zorvane.log; and nothing of it on the caller's
// line, whether the caller is on a socket or on a pty that is the door's standard error too.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "platform/os/exit_status.h"
#include "support/drop_file_samples.h"
#include "support/pty_session.h"
#include "support/quick_waits.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::CallerHandover;
using test::CallerLine;
using test::ErrorStream;

/// How the door is started.
enum class Start {
    kByHand,          ///< from the SysOp's shell: no caller, standard error on the terminal
    kCallerOnSocket,  ///< "/FD", the caller on a socket named by ZORVANE_FD, standard error a file
    kCallerPtyIsStandardError,  ///< "/FD", the caller's pty as all three standard streams
    kDoor32CallerPty,  ///< no "/FD": DOOR32.SYS names standard I/O, the caller's pty all three
};

const char* StartName(Start start) {
    switch (start) {
        case Start::kByHand:
            return "ByHand";
        case Start::kCallerOnSocket:
            return "CallerOnSocket";
        case Start::kCallerPtyIsStandardError:
            return "CallerPtyIsStandardError";
        case Start::kDoor32CallerPty:
            return "Door32CallerPty";
    }
    return "";
}

struct FailureCase {
    std::string name;
    /// The door's words; with a caller, "/FD" follows the first.
    std::vector<std::string> arguments = {"zorvane.cfg"};
    /// What the BBS left in the door's folder.
    std::function<void(const TempDir&)> place = test::PlaceRemoteCaller;
    std::map<std::string, std::string> environment = {};
    /// A file of the folder no ordinary user may read; the door then runs as one.
    std::string unreadable = {};
    int status = 0;
    /// The row of the SysOp's console that shows `console` (0: any row).
    int consoleRow = 22;
    std::string console = {};
    /// What the SysOp is told: each on standard error as "zorvane: <note>" and in zorvane.log.
    std::vector<std::string> notes = {};
    /// More on standard error after the notes (the usage).
    std::string moreOnStandardError = {};
    /// The call gets as far as the title: the caller sees the door, then hangs up.
    bool callerGetsTheTitle = false;
    std::vector<Start> starts = {Start::kByHand, Start::kCallerOnSocket,
                                 Start::kCallerPtyIsStandardError};
};

// The configuration's first line replaced.
std::function<void(const TempDir&)> DropFileNamed(std::string firstLine) {
    return [firstLine](const TempDir& dir) {
        test::PlaceRemoteCaller(dir);
        dir.Write("zorvane.cfg", test::WithLine(dir.Read("zorvane.cfg"), 1, firstLine));
    };
}

const std::string kMissingConfiguration =
    "error 53 (File not found) at location 10: NoSuch.cfg: No such file or directory";
const std::string kUnreadableConfiguration =
    "error 70 (Permission denied) at location 10: zorvane.cfg: Permission denied";
const std::string kShortConfiguration =
    "error 62 (Input Past End) at location 10: zorvane.cfg: fewer than 4 lines";
const std::string kMissingDropFile =
    "error 53 (File not found) at location 30: Node1/Door.Sys: No such file or directory";
// The number the drop-file readers give stays with its own text; the reason follows the path.
const std::string kUnreadableDropFile =
    "error 53 (File not found) at location 30: door.sys: Permission denied";
const std::string kDamagedDoor32Sys =
    "error 62 (Input Past End) at location 32: DOOR32.SYS ends after line 5, before line 6 "
    "(the caller's name)";
const std::string kMissingScreen = "screen file Zorvane.ans is missing from the current directory";
const std::string kUnreadableScreen = "screen file Zorvane.ans: Permission denied";
const std::string kLongShortConfiguration =
    "error 62 (Input Past End) at location 10: "
    "a/configuration/path/long/enough/to/need/a/second/row/zorvane.cfg: fewer than 4 lines";
const std::string kUnopenableLine =
    "cannot open the caller's line: ttyNoSuch: No such file or directory";
const std::string kUnknownOption = "warning: unknown option --colour (ignored)";

const std::vector<FailureCase>& FailureCases() {
    static const std::vector<FailureCase> cases = {
        {.name = "NoArguments",
         .arguments = {},
         .status = exitstatus::kUsage,
         .consoleRow = 20,
         .console = "No Configuration file has been specified!",
         .moreOnStandardError = "Usage: zorvane CONFIG",
         .starts = {Start::kByHand}},
        {.name = "Help",
         .arguments = {"--help"},
         .consoleRow = 0,
         .console = "Usage: zorvane CONFIG",
         .starts = {Start::kByHand}},
        {.name = "ShortHelp",
         .arguments = {"-h"},
         .consoleRow = 0,
         .console = "Usage: zorvane CONFIG",
         .starts = {Start::kByHand}},
        {.name = "Version",
         .arguments = {"--version"},
         .consoleRow = 0,
         .console = "Zorvane " ZORVANE_RELEASE_VERSION,
         .starts = {Start::kByHand}},
        {.name = "MissingConfiguration",
         .arguments = {"NoSuch.cfg"},
         .status = exitstatus::kConfiguration,
         .console = kMissingConfiguration,
         .notes = {kMissingConfiguration}},
        {.name = "UnreadableConfiguration",
         .unreadable = "zorvane.cfg",
         .status = exitstatus::kConfiguration,
         .console = kUnreadableConfiguration,
         .notes = {kUnreadableConfiguration}},
        {.name = "ShortConfiguration",
         .place =
             [](const TempDir& dir) {
                 test::PlaceRemoteCaller(dir);
                 dir.Write("zorvane.cfg", "door.sys\r\nThe Board\r\n");
             },
         .status = exitstatus::kConfiguration,
         .console = kShortConfiguration,
         .notes = {kShortConfiguration}},
        // The path as configured, not upper-cased.
        {.name = "MissingDropFile",
         .place = DropFileNamed("Node1/Door.Sys"),
         .status = exitstatus::kDropFile,
         .console = kMissingDropFile,
         .notes = {kMissingDropFile}},
        {.name = "UnreadableDropFile",
         .unreadable = "door.sys",
         .status = exitstatus::kDropFile,
         .console = kUnreadableDropFile,
         .notes = {kUnreadableDropFile}},
        // Cut short before the caller's name: told before a byte goes to the caller.
        {.name = "DamagedDoor32Sys",
         .place =
             [](const TempDir& dir) {
                 test::PlaceSamples(dir, "door32.sys");
                 dir.Write("door32.sys", "2\r\n-1\r\n38400\r\nThe Board 1.0\r\n112\r\n");
             },
         .status = exitstatus::kDropFile,
         .console = kDamagedDoor32Sys,
         .notes = {kDamagedDoor32Sys},
         .starts = {Start::kDoor32CallerPty}},
        // Not the end of the call: the caller is told "File not found!", the SysOp which file.
        {.name = "MissingScreenFile",
         .place =
             [](const TempDir& dir) {
                 test::PlaceRemoteCaller(dir);
                 ::unlink(dir.PathOf("Zorvane.ans").c_str());
             },
         .status = exitstatus::kCallEnded,
         .consoleRow = 25,
         .console = kMissingScreen,
         .notes = {kMissingScreen},
         .callerGetsTheTitle = true,
         .starts = {Start::kCallerOnSocket, Start::kCallerPtyIsStandardError}},
        // There but not readable: the SysOp hears why, the caller sees the same as for a
        // missing file.
        {.name = "UnreadableScreenFile",
         .unreadable = "Zorvane.ans",
         .status = exitstatus::kCallEnded,
         .consoleRow = 25,
         .console = kUnreadableScreen,
         .notes = {kUnreadableScreen},
         .callerGetsTheTitle = true,
         .starts = {Start::kCallerOnSocket}},
        // A message longer than a row is wrapped onto the next, never cut.
        {.name = "LongMessageWrapped",
         .arguments = {"a/configuration/path/long/enough/to/need/a/second/row/zorvane.cfg"},
         .place =
             [](const TempDir& dir) {
                 test::PlaceRemoteCaller(dir);
                 ASSERT_EQ(::system(("mkdir -p '" + dir.path() +
                                     "/a/configuration/path/long/enough/to/need/a/second/row'")
                                        .c_str()),
                           0);
                 dir.Write("a/configuration/path/long/enough/to/need/a/second/row/zorvane.cfg",
                           "door.sys\r\n");
             },
         .status = exitstatus::kConfiguration,
         .console = kLongShortConfiguration,
         .notes = {kLongShortConfiguration},
         .starts = {Start::kByHand, Start::kCallerOnSocket}},
        // DOOR.SYS names COM2: a device that is not there.
        {.name = "UnopenableLine",
         .environment = {{"ZORVANE_COM2", "ttyNoSuch"}},
         .status = exitstatus::kCallerLine,
         .consoleRow = 0,
         .console = "Cannot open the caller's line: ttyNoSuch: No such file or directory",
         .notes = {kUnopenableLine},
         .starts = {Start::kByHand}},
        // A --word is never the configuration's path: warned about and left out, so the
        // next word is the path, or there is none.
        {.name = "UnknownOptionAlone",
         .arguments = {"--bogus"},
         .status = exitstatus::kUsage,
         .consoleRow = 20,
         .console = "No Configuration file has been specified!",
         .notes = {"warning: unknown option --bogus (ignored)"},
         .moreOnStandardError = "Usage: zorvane CONFIG",
         .starts = {Start::kByHand}},
        {.name = "UnknownOptionFirst",
         .arguments = {"--bogus", "NoSuch.cfg"},
         .status = exitstatus::kConfiguration,
         .console = "warning: unknown option --bogus (ignored)",
         .notes = {"warning: unknown option --bogus (ignored)", kMissingConfiguration},
         .starts = {Start::kByHand}},
        {.name = "UnknownOption",
         .arguments = {"NoSuch.cfg", "--colour"},
         .status = exitstatus::kConfiguration,
         .console = kUnknownOption,
         .notes = {kUnknownOption, kMissingConfiguration}},
    };
    return cases;
}

struct Run {
    const FailureCase* failure;
    Start start;
};

void PrintTo(const Run& run, std::ostream* os) {
    *os << run.failure->name << " " << StartName(run.start);
}

std::vector<Run> Runs() {
    std::vector<Run> runs;
    for (const FailureCase& c : FailureCases()) {
        for (Start start : c.starts) runs.push_back({&c, start});
    }
    return runs;
}

// A script that starts the door as an ordinary user (when the tests run as root, who reads
// any file), so a file's permissions hold; empty when that cannot be done.
std::string UnprivilegedDoor(const TempDir& tools) {
    if (geteuid() != 0) return ZORVANE_QUICK_WAITS_BINARY;
    if (access("/usr/bin/setpriv", X_OK) != 0) return "";
    tools.Write("door-as-nobody",
                "#!/bin/sh\nexec /usr/bin/setpriv --reuid=65534 --regid=65534 "
                "--clear-groups '" ZORVANE_QUICK_WAITS_BINARY "' \"$@\"\n");
    chmod(tools.PathOf("door-as-nobody").c_str(), 0755);
    chmod(tools.path().c_str(), 0755);
    return tools.PathOf("door-as-nobody");
}

// The rows of a screen one after another, so a line that wrapped reads whole.
std::string Rows(const std::function<std::string(int)>& row, int rows) {
    std::string text;
    for (int r = 1; r <= rows; ++r) text += row(r);
    return text;
}

std::string ScreenLines(const std::function<std::string(int)>& row, int rows) {
    std::string text;
    for (int r = 1; r <= rows; ++r) text += row(r) + "\n";
    return text;
}

// Where a line that fills more than the screen's width is broken by a terminal.
std::string Shown(const std::string& text) {
    return text.substr(0, 80);
}

// True when the rows from `first` on, each without its trailing blanks (the first also without
// its leading ones) and joined by one blank, start with `text`: a message wrapped over rows reads
// whole, none of it cut.
bool ShowsWrapped(const std::function<std::string(int)>& row, int first, const std::string& text) {
    std::string joined;
    for (int r = first; r <= 25; ++r) {
        std::string line = row(r);
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) break;
        if (r == first) line.erase(0, line.find_first_not_of(' '));
        joined += (joined.empty() ? "" : " ") + line;
    }
    return joined.rfind(text, 0) == 0;
}

class StartupFailure : public testing::TestWithParam<Run> {
  protected:
    void SetUp() override {
        const FailureCase& c = *GetParam().failure;
        c.place(dir);
        binary = ZORVANE_QUICK_WAITS_BINARY;
        if (!c.unreadable.empty()) {
            binary = UnprivilegedDoor(tools);
            if (binary.empty()) GTEST_SKIP() << "no way to run the door as an ordinary user";
            chmod(dir.path().c_str(), 0777);  // the door's logs are written there
            chmod(dir.PathOf(c.unreadable).c_str(), 0);
        }
    }

    // The door's log holds the notes, one dated line each, in order; no notes, no log.
    void ExpectLog() {
        const FailureCase& c = *GetParam().failure;
        if (c.notes.empty() && !dir.Exists("zorvane.log")) return;
        // The caller's character set, logged once the terminal is probed, is no failure.
        const std::string log = dir.Read("zorvane.log");
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = log.substr(at, end - at);
            if (line.find(": caller's terminal: ") == std::string::npos) lines.push_back(line);
        }
        ASSERT_EQ(lines.size(), c.notes.size()) << log;
        static const std::regex kStamp(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d node \d+: )");
        for (size_t i = 0; i < lines.size(); ++i) {
            std::smatch stamp;
            EXPECT_TRUE(
                std::regex_search(lines[i], stamp, kStamp, std::regex_constants::match_continuous))
                << lines[i];
            EXPECT_EQ(lines[i].substr(stamp.length()), c.notes[i]);
        }
    }

    // VARNEL.ERR keeps its one line for a failure the banner reports, and none otherwise.
    void ExpectErrorLog() {
        const FailureCase& c = *GetParam().failure;
        if (c.consoleRow != 22) {
            EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
            return;
        }
        const std::string log = dir.Read("VARNEL.ERR");
        EXPECT_EQ(log.find("\r\n"), log.size() - 2) << log;
        EXPECT_EQ(log.rfind("Varnel: ERROR # ", 0), 0u) << log;
    }

    void RunByHand();
    void RunWithCaller(Start start);

    TempDir dir;
    TempDir tools;
    std::string binary;
};

void StartupFailure::RunByHand() {
    const FailureCase& c = *GetParam().failure;
    test::PtySession session(binary, c.arguments, dir.path(), test::QuickWaits(c.environment));
    auto row = [&](int r) { return session.Row(r); };
    if (c.consoleRow != 0) {
        EXPECT_TRUE(
            session.WaitUntil([&] { return ShowsWrapped(row, c.consoleRow, c.console); }, 10s))
            << ScreenLines(row, 25);
        session.Type("x");  // a local key cuts the banner's wait short
    } else {
        EXPECT_TRUE(session.WaitUntil(
            [&] { return Rows(row, 25).find(c.console) != std::string::npos; }, 10s))
            << ScreenLines(row, 25);
    }
    EXPECT_EQ(session.WaitForExit(15s), c.status) << ScreenLines(row, 25);
    EXPECT_TRUE(session.TerminalInNormalMode());

    // Standard error is this terminal: each note starts a row of its own (printed in the
    // normal mode, so not staircased) and stays on the screen the door left.
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(session.Row(r));
    size_t from = 0;
    for (const std::string& note : c.notes) {
        const std::string line = "zorvane: " + note;
        const std::string first = Shown(line);
        size_t at = from;
        while (at < rows.size() && rows[at].rfind(first, 0) != 0) ++at;
        ASSERT_LT(at, rows.size()) << "not on its own row: " << line << "\n"
                                   << ScreenLines(row, 25);
        if (line.size() > 80) {
            ASSERT_LT(at + 1, rows.size());
            EXPECT_EQ(rows[at + 1].rfind(line.substr(80), 0), 0u) << ScreenLines(row, 25);
        }
        from = at + 1;
    }
    if (!c.moreOnStandardError.empty()) {
        bool shown = false;
        for (size_t at = from; at < rows.size(); ++at) {
            shown = shown || rows[at].rfind(c.moreOnStandardError, 0) == 0;
        }
        EXPECT_TRUE(shown) << "on a row of its own after the notes\n" << ScreenLines(row, 25);
    }
    ExpectLog();
    ExpectErrorLog();
}

void StartupFailure::RunWithCaller(Start start) {
    const FailureCase& c = *GetParam().failure;
    test::DoorStart doorStart;
    doorStart.binary = binary;
    doorStart.configuration = c.arguments.at(0);
    doorStart.extraArguments.assign(c.arguments.begin() + 1, c.arguments.end());
    doorStart.environment = test::QuickWaits(c.environment);
    const bool onSocket = start == Start::kCallerOnSocket;
    if (onSocket) {
        doorStart.standardError = ErrorStream::kFile;
        doorStart.errorFile = tools.PathOf("stderr.txt");
    } else {
        doorStart.standardError = ErrorStream::kCallerLine;
    }
    if (start == Start::kCallerPtyIsStandardError) {
        doorStart.extraArguments.insert(doorStart.extraArguments.begin(), "/FD");
    }
    test::RemoteSession session(
        dir, onSocket ? CallerLine::kSocket : CallerLine::kPty,
        onSocket ? CallerHandover::kZorvaneFd : CallerHandover::kStandardStreams, doorStart);

    if (c.consoleRow != 0) {
        auto sysopRow = [&](int r) { return session.SysopRow(r); };
        EXPECT_TRUE(
            session.WaitUntil([&] { return ShowsWrapped(sysopRow, c.consoleRow, c.console); }, 15s))
            << session.SysopScreenText();
    } else {
        EXPECT_TRUE(session.WaitForSysopRow(0, c.console, 15s)) << session.SysopScreenText();
    }
    if (c.callerGetsTheTitle) {
        EXPECT_NE(session.CallerReceived().find("File not found!"), std::string::npos)
            << "the caller's text stays\n"
            << session.CallerScreenText();
        session.CallerHangsUp();
    } else {
        session.SysopTypes("x");  // a local key cuts the banner's wait short
    }
    EXPECT_EQ(session.WaitForExit(15s), c.status) << session.SysopScreenText();

    const std::string& received = session.CallerReceived();
    if (c.callerGetsTheTitle) {
        for (const std::string& note : c.notes) {
            EXPECT_EQ(received.find(note), std::string::npos) << received;
        }
        EXPECT_EQ(received.find("zorvane: "), std::string::npos) << received;
    } else {
        EXPECT_EQ(received, "") << "the call never started";
    }

    std::string expectedErrors;
    for (const std::string& note : c.notes) expectedErrors += "zorvane: " + note + "\n";
    if (onSocket) {
        EXPECT_EQ(tools.Read("stderr.txt"), expectedErrors + c.moreOnStandardError);
    } else {
        // Standard error is the caller's line: nothing goes there, nor onto the SysOp's screen.
        EXPECT_EQ(session.SysopScreenText().find("zorvane: "), std::string::npos)
            << session.SysopScreenText();
    }
    ExpectLog();
    ExpectErrorLog();
}

TEST_P(StartupFailure, IsToldToTheSysopAndNeverToTheCaller) {
    if (GetParam().start == Start::kByHand) {
        RunByHand();
    } else {
        RunWithCaller(GetParam().start);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StartupFailure, testing::ValuesIn(Runs()),
                         [](const testing::TestParamInfo<Run>& info) {
                             return info.param.failure->name + "_" + StartName(info.param.start);
                         });

}  // namespace
}  // namespace zorvane
