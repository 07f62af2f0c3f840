// `zorvane check` through the real binary, in a door's folder as a SysOp sets it up: one line
// per finding, a verdict, an exit status a script can test, and nothing written.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/exit_status.h"
#include "support/drop_file_samples.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

namespace fs = std::filesystem;

// Runs the `check` command through a shell and compares its text, its exit status and the folder
// it ran in with what each case expects. The fixture fills a temporary folder with samples, and a
// test then spoils one or more files. RunCheck collects the output and status, and LineWith looks
// for a finding by its leading mark and a piece of its text. Snapshot, taken before and after a
// run, shows whether anything in the folder changed, so every edit a test makes has to come before
// the first one.
struct CheckRun {
    // Stays -1 when the pipe cannot be opened or the command does not exit normally, which no real
    // exit status (0 to 255) can equal.
    int status = -1;
    std::string output;
};

// Runs `binary check ARGS` in `dir`; standard output and error together.
CheckRun RunCheck(const std::string& binary, const TempDir& dir, const std::string& arguments) {
    // The folder and the binary are quoted, but the arguments are not, so the shell splits
    // "zorvane.cfg --node 7" into three words.
    const std::string command =
        "cd '" + dir.path() + "' && '" + binary + "' check " + arguments + " 2>&1";
    CheckRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    // Reads to the end of the output before pclose, so a long report cannot fill the pipe and
    // leave the child blocked while the test waits for it.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

CheckRun RunCheck(const TempDir& dir, const std::string& arguments = "zorvane.cfg") {
    return RunCheck(ZORVANE_BINARY, dir, arguments);
}

// Every entry of a folder with its kind, mode, size, change time and (for files) content:
// what a check that writes nothing leaves as it was.
std::string Snapshot(const std::string& path) {
    std::ostringstream text;
    // Adding or removing an entry moves the folder's own change time, so even a file created and
    // deleted again during the run shows up.
    struct stat top {};
    stat(path.c_str(), &top);
    text << ". " << top.st_mtim.tv_sec << "." << top.st_mtim.tv_nsec << "\n";
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        struct stat info {};
        // lstat describes a symbolic link itself, not its target.
        lstat(entry.path().c_str(), &info);
        // The status change time (st_ctim) gives away a file that was rewritten with the same
        // content and had its modification time put back.
        text << entry.path().string() << " " << info.st_mode << " " << info.st_size << " "
             << info.st_mtim.tv_sec << "." << info.st_mtim.tv_nsec << " " << info.st_ctim.tv_sec
             << "." << info.st_ctim.tv_nsec << "\n";
        // Opening a FIFO for reading would wait for a writer, so only regular files are opened.
        if (S_ISREG(info.st_mode)) {
            std::ifstream in(entry.path(), std::ios::binary);
            text << in.rdbuf() << "\n";
        }
    }
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\nb\n" gives "a" and "b". That is why back() is the
    // verdict.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The one line that starts with `mark` and holds `text`; fails the test when there is none.
std::string LineWith(const CheckRun& run, const std::string& mark, const std::string& text) {
    for (const std::string& line : Lines(run.output)) {
        // rfind with position 0 can only match at the start, so a mark appearing later in a line
        // does not count.
        if (line.rfind(mark, 0) == 0 && line.find(text) != std::string::npos) return line;
    }
    // The failure is not fatal: the test goes on and reports every other missing line too.
    ADD_FAILURE() << "no \"" << mark << "\" line holding \"" << text << "\" in\n" << run.output;
    return {};
}

class SetupCheck : public testing::Test {
  protected:
    void SetUp() override { test::PlaceSamples(dir, "door.sys"); }
    // Lines count from 1. The file is read back and only that line is replaced, so it must already
    // exist, as it does after SetUp.
    void Configure(int line, const std::string& text) {
        dir.Write("zorvane.cfg", test::WithLine(dir.Read("zorvane.cfg"), line, text));
    }
    TempDir dir;
};

TEST_F(SetupCheck, TheSamplesAreAllGoodAndNothingIsWritten) {
    dir.Write("door.sys", test::RemoteCallerDoorSys());
    const std::string before = Snapshot(dir.path());
    const CheckRun run = RunCheck(dir);
    EXPECT_EQ(run.status, exitstatus::kCallEnded) << run.output;
    EXPECT_EQ(Snapshot(dir.path()), before) << "the check wrote nothing";

    const std::vector<std::string> lines = Lines(run.output);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "verdict: a call would work") << run.output;
    // The bound leaves out the last line, the verdict, which carries no mark.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("ok      ", 0), 0u) << lines[i];
    }
    // Each configuration line with its meaning and its value as the door uses it.
    LineWith(run, "ok", "line 1, the drop file: \"door.sys\", a DOOR.SYS (written back)");
    LineWith(run, "ok", "the drop file \"door.sys\" is there and readable");
    LineWith(run, "ok", "line 2, the BBS's name: \"Zorvane Test BBS\"");
    LineWith(run, "ok", "line 5, the minutes a try costs: 2");
    LineWith(run, "ok", "line 6, the minutes a NearMatch wins: 5");
    LineWith(run, "ok", "line 8, the Big-4 jackpot: \"A month of free access, and a T-shirt\"");
    LineWith(run, "ok", "line 10, the winner file: \"winners.txt\"");
    LineWith(run, "ok",
             "screen file Zorvane.ans: a regular file; its .asc twin Zorvane.asc: a regular file");
    LineWith(run, "ok", "screen file NoTime.Ans: a regular file; its .asc twin Notime.Asc");
    LineWith(run, "ok", "lock-out list \"badusers.lst\": readable, bars 1 name");
    LineWith(run, "ok", "big-3.dat: not there; Big-3 is open with its configured prize \"500");
    LineWith(run, "ok", "can write the door's folder " + dir.path());
    LineWith(run, "ok", "can write the seats' folder seats/");
    LineWith(run, "ok", "can write the winner file winners.txt");
    LineWith(run, "ok", "time zone: ");
}

TEST_F(SetupCheck, AFolderOwnedByAnotherUserIsNamedWithItsOwner) {
    // Root may write despite the permission bits, so the refusal only appears under another user,
    // and only root can switch to one.
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "needs root to run the check as another user";
    }
    TempDir tools;
    // Each exec replaces the process, so the status RunCheck sees is that of the check itself;
    // "$@" passes the words on unchanged.
    tools.Write("as-nobody",
                "#!/bin/sh\nexec /usr/bin/setpriv --reuid=65534 --regid=65534 "
                "--clear-groups '" ZORVANE_BINARY "' \"$@\"\n");
    chmod(tools.PathOf("as-nobody").c_str(), 0755);
    chmod(tools.path().c_str(), 0755);
    chmod(dir.path().c_str(), 0755);  // root's, readable by all
    const std::string before = Snapshot(dir.path());
    const CheckRun run = RunCheck(tools.PathOf("as-nobody"), dir, "zorvane.cfg");
    EXPECT_EQ(run.status, exitstatus::kCannotWrite) << run.output;
    LineWith(run, "problem",
             "cannot write the door's folder " + dir.path() +
                 ": Permission denied (owned by root, mode 0755; the door runs "
                 "as nobody)");
    EXPECT_EQ(Lines(run.output).back(), "verdict: a call would not work (1 problem)") << run.output;
    EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(SetupCheck, AWordWhereANumberBelongsIsNamedWithTheValueTheDoorUses) {
    Configure(5, "two");
    const CheckRun run = RunCheck(dir);
    EXPECT_EQ(run.status, exitstatus::kCallEnded) << "the door still runs: " << run.output;
    // One bad line gives two findings: this one with the value in use, and the warning with the
    // text as written.
    LineWith(run, "ok", "line 5, the minutes a try costs: 0 (every game is free)");
    LineWith(run, "warning",
             "configuration line 5 (the minutes a try costs) holds no number: \"two\" is read "
             "as 0");
    EXPECT_EQ(Lines(run.output).back(), "verdict: a call would work (1 warning)") << run.output;
}

TEST_F(SetupCheck, ADropFilePathForANodeIsShownForThatNode) {
    Configure(1, "node%PCBNODE%/DOOR.SYS");
    // The node number replaces %PCBNODE%, giving node7/DOOR.SYS. Neither file nor folder exists
    // yet, but a warning leaves the exit status as it is.
    const CheckRun run = RunCheck(dir, "zorvane.cfg --node 7");
    EXPECT_EQ(run.status, exitstatus::kCallEnded) << run.output;
    LineWith(run, "ok",
             "line 1, the drop file: \"node%PCBNODE%/DOOR.SYS\" is \"node7/DOOR.SYS\" for node "
             "7, a DOOR.SYS (written back)");
    LineWith(run, "warning",
             "the drop file \"node7/DOOR.SYS\" is not there, nor its folder \"node7\"");

    // A folder that is there but holds no drop file yet is how a BBS leaves a node between
    // calls: a note, not a warning.
    mkdir(dir.PathOf("node7").c_str(), 0755);
    const CheckRun between = RunCheck(dir, "zorvane.cfg --node 7");
    LineWith(between, "note", "the drop file \"node7/DOOR.SYS\" is not there now");
}

TEST_F(SetupCheck, AnUnknownDropFileNameAndAShortConfigurationAreProblems) {
    Configure(1, "C:\\BBS\\PCBOARD.DAT");
    CheckRun run = RunCheck(dir);
    EXPECT_EQ(run.status, exitstatus::kDropFile) << run.output;
    LineWith(run, "problem", "no kind of drop file the door knows by that name");

    // Replaces the whole file, so the bad drop file name above is gone and only the missing lines
    // are left to report.
    dir.Write("zorvane.cfg", "door.sys\r\nThe Board\r\n");
    run = RunCheck(dir);
    EXPECT_EQ(run.status, exitstatus::kConfiguration) << run.output;
    LineWith(run, "problem", "the configuration \"zorvane.cfg\" has 2 lines, fewer than the 4");

    run = RunCheck(dir, "missing.cfg");
    EXPECT_EQ(run.status, exitstatus::kConfiguration) << run.output;
    LineWith(run, "problem", "the configuration: missing.cfg: No such file or directory");
}

TEST_F(SetupCheck, AFifoAsAScreenFileIsNamedAndNeverWaitedFor) {
    ::unlink(dir.PathOf("MM.ans").c_str());
    // mkfifo fails on an existing name, hence the unlink first. RunCheck has no time limit, so a
    // check that waited on this FIFO would hang here instead of failing.
    ASSERT_EQ(mkfifo(dir.PathOf("MM.ans").c_str(), 0644), 0);
    ::unlink(dir.PathOf("CLOSING.asc").c_str());
    const CheckRun run = RunCheck(dir);
    EXPECT_EQ(run.status, exitstatus::kCallEnded) << run.output;
    LineWith(run, "warning",
             "screen file MM.ans: not a regular file (FIFO); its .asc twin MM.asc: a regular "
             "file (the selection menu): the caller would see \"File not found!\" instead");
    LineWith(run, "warning", "its .asc twin CLOSING.asc is missing from the current directory");
}

TEST_F(SetupCheck, PrizeFilesSayWhetherEachGameIsOpenOrWonAndByWhom) {
    // The three files cover three states: a name between bars closes the game, a quoted text is
    // the prize of an open one, and an empty file is a problem.
    dir.Write("big-4.dat", "Won by |Sam Smith|\r\n");
    dir.Write("BIG-5.DAT", "\"Two months, and a mug\"\r\n");
    dir.Write("big-3.dat", "");
    const CheckRun run = RunCheck(dir);
    LineWith(run, "ok",
             "\"big-4.dat\": Big-4 was won by \"Sam Smith\" and is closed until the file is "
             "deleted or rewritten");
    LineWith(run, "ok",
             "\"BIG-5.DAT\": readable; Big-5 is open with the prize \"Two months, and a mug\"");
    // An empty one ends every call in error 62 before the selection screen.
    LineWith(run, "problem", "big-3.dat: big-3.dat: input past end");
    EXPECT_EQ(run.status, exitstatus::kRunTimeFailure) << run.output;
}

TEST_F(SetupCheck, ControlCharactersFromTheFilesArePrintedAsText) {
    // On a terminal these sequences would clear the screen and set the window title. Each \x
    // escape ends at the next character that is not a hex digit.
    Configure(2, "Evil\x1b[2J\x1b]0;owned\x07 BBS");
    const CheckRun run = RunCheck(dir);
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x07'), std::string::npos);
    // The doubled backslashes stand for single ones in the output: the escape byte is printed as
    // the four characters \x1b.
    LineWith(run, "ok", "line 2, the BBS's name: \"Evil\\x1b[2J\\x1b]0;owned\\x07 BBS\"");
}

TEST_F(SetupCheck, WrongArgumentsGiveTheUsage) {
    // The empty string overrides RunCheck's default argument, so the first case really names no
    // configuration.
    for (const std::string arguments :
         {"", "zorvane.cfg --node", "zorvane.cfg --node x", "zorvane.cfg --bogus"}) {
        const CheckRun run = RunCheck(dir, arguments);
        EXPECT_EQ(run.status, exitstatus::kUsage) << arguments;
        // Compares the whole output, so no finding or verdict may accompany the usage. An unknown
        // option is refused here, whereas the door's own start only warns and ignores it.
        EXPECT_EQ(run.output, "Usage: zorvane check CONFIG [--node N]\n") << arguments;
    }
}

}  // namespace
}  // namespace zorvane
