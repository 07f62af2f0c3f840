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

#include "main/installed_samples.h"
#include "main/usage.h"
#include "platform/os/exit_status.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using test::Printed;

Printed RunProgram(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), ZORVANE_BINARY);
    return test::RunProgram(dir.path(), args);
}

// The build's program has no installed samples beside it: it names the folder it was
// configured to install them in, printed when that exists (an earlier install) and else told as
// missing, with the status of a missing file.
TEST(ProgramStreams, SamplesDirOfAProgramNotInstalledNamesTheConfiguredFolder) {
    TempDir dir;
    const Printed printed = RunProgram(dir, {"--samples-dir"});
    const std::string configured = ConfiguredSamplesDir();
    if (access(configured.c_str(), F_OK) == 0) {
        EXPECT_EQ(printed.exitCode, 0);
        EXPECT_EQ(printed.out, configured + "\n");
        return;
    }
    EXPECT_EQ(printed.exitCode, exitstatus::kConfiguration);
    EXPECT_EQ(printed.out, "");
    EXPECT_NE(printed.err.find("zorvane: no installed samples in "), std::string::npos)
        << printed.err;
    EXPECT_NE(printed.err.find(configured), std::string::npos) << printed.err;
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
