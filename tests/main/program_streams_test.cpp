// What the real binary prints on its own standard output and error, byte for byte: the
// version, the usage, the warning for an unknown option and the SysOp's notes after a failed
// start. No terminal is attached, as under a script.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "main/usage.h"
#include "platform/os/exit_status.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

struct Printed {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the binary in `dir` in a session of its own (no controlling terminal), standard input
// from /dev/null and standard output and error into files; kills it after 15 seconds.
Printed RunProgram(const TempDir& dir, std::vector<std::string> args) {
    const std::string outPath = dir.PathOf("stdout.txt");
    const std::string errPath = dir.PathOf("stderr.txt");
    args.insert(args.begin(), ZORVANE_BINARY);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Printed printed;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end";
            return printed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    printed.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    printed.out = dir.Read("stdout.txt");
    printed.err = dir.Read("stderr.txt");
    return printed;
}

TEST(ProgramStreams, VersionAndUsageGoToStandardOutputAlone) {
    TempDir dir;
    const Printed version = RunProgram(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, VersionLine() + "\n");
    EXPECT_EQ(version.err, "");

    const Printed help = RunProgram(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, std::string(UsageText()));
    EXPECT_EQ(help.err, "");
}

TEST(ProgramStreams, UnknownOptionAndTheFailedStartAreToldOnStandardError) {
    TempDir dir;
    const Printed run = RunProgram(dir, {"NOSUCH.CFG", "--fast"});
    EXPECT_EQ(run.exitCode, exitstatus::kConfiguration);
    EXPECT_EQ(run.out, "");
    const std::string warning = "zorvane: warning: unknown option --fast (ignored)\n";
    ASSERT_EQ(run.err.substr(0, warning.size()), warning) << run.err;
    // Then one "zorvane: " line per note, each ended by a new line.
    const std::string notes = run.err.substr(warning.size());
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.rfind("zorvane: ", 0), 0u) << notes;
    EXPECT_NE(notes.find("NOSUCH.CFG"), std::string::npos) << notes;
    EXPECT_EQ(notes.back(), '\n');
}

}  // namespace
}  // namespace zorvane
