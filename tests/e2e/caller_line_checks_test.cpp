// The real binary handed a caller's line that is none: a DOOR32.SYS handle or ZORVANE_FD
// naming a number the BBS did not pass (the door's own descriptors are the first free numbers
// a careless BBS leaves), standard input or a named handle on a regular file, a directory or
// /dev/zero. Each is the unopenable-line error, named on standard error and in zorvane.log,
// with the caller's-line exit status; nothing is written on the would-be line, and /dev/zero
// costs no processor time. A line whose caller has already hung up is a line all the same.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/os/exit_status.h"
#include "support/drop_file_samples.h"
#include "support/line_ends.h"
#include "support/local_game.h"
#include "support/pty_session.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::Door32Sys;
using test::ScreenText;

constexpr char kLineText[] = "not a caller\n";

/// What stands where the caller's line should be.
enum class Standing {
    kNothing,    ///< the number is closed in the door's process
    kFile,       ///< a regular file of the folder, open for reading and writing
    kDirectory,  ///< the folder itself
    kZero,       ///< /dev/zero
};

struct LineCase {
    std::string name;
    bool door32 = false;         ///< a DOOR32.SYS (comm type 2) instead of a DOOR.SYS
    std::string handle = "-1";   ///< its line 2
    bool fd = false;             ///< "/FD" on the command line
    std::string zorvaneFd = {};  ///< ZORVANE_FD, when not empty
    Standing standing = Standing::kNothing;
    std::vector<int> at = {};  ///< the door's numbers for what stands there
    std::string reason;        ///< after "cannot open the caller's line: "
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kNotPassed = ": Bad file descriptor (not open when the door started)";
const std::string kNoLine = ": not a socket, terminal or pipe";

const std::vector<LineCase>& LineCases() {
    static const std::vector<LineCase> cases = {
        {.name = "Door32HandleThree",
         .door32 = true,
         .handle = "3",
         .reason = "inherited descriptor 3" + kNotPassed},
        {.name = "Door32HandleFour",
         .door32 = true,
         .handle = "4",
         .reason = "inherited descriptor 4" + kNotPassed},
        {.name = "ZorvaneFdThree",
         .fd = true,
         .zorvaneFd = "3",
         .reason = "ZORVANE_FD=3" + kNotPassed},
        {.name = "FdStandardInputFile",
         .fd = true,
         .standing = Standing::kFile,
         .at = {0, 1},
         .reason = "standard input" + kNoLine},
        {.name = "FdStandardInputDirectory",
         .fd = true,
         .standing = Standing::kDirectory,
         .at = {0},
         .reason = "standard input" + kNoLine},
        {.name = "FdStandardInputDevZero",
         .fd = true,
         .standing = Standing::kZero,
         .at = {0, 1},
         .reason = "standard input" + kNoLine},
        {.name = "Door32HandleFile",
         .door32 = true,
         .handle = "7",
         .standing = Standing::kFile,
         .at = {7},
         .reason = "inherited descriptor 7" + kNoLine},
        {.name = "Door32HandleDirectory",
         .door32 = true,
         .handle = "7",
         .standing = Standing::kDirectory,
         .at = {7},
         .reason = "inherited descriptor 7" + kNoLine},
        {.name = "Door32HandleDevZero",
         .door32 = true,
         .handle = "7",
         .standing = Standing::kZero,
         .at = {7},
         .reason = "inherited descriptor 7" + kNoLine},
    };
    return cases;
}

class NoCallersLine : public testing::TestWithParam<LineCase> {};

TEST_P(NoCallersLine, IsAnUnopenableLineNamedWithNothingWrittenOnIt) {
    const LineCase& c = GetParam();
    TempDir dir;
    std::string door32;
    if (c.door32) {
        door32 = Door32Sys("2", c.handle);
        dir.Write("door32.sys", door32);
        test::PlaceSamples(dir, "door32.sys");
    } else {
        test::PlaceRemoteCaller(dir);
    }
    dir.Write("line.txt", kLineText);
    dir.Write("stderr.txt", "");
    int standing = -1;
    switch (c.standing) {
        case Standing::kNothing:
            break;
        case Standing::kFile:
            standing = open(dir.PathOf("line.txt").c_str(), O_RDWR | O_CLOEXEC);
            break;
        case Standing::kDirectory:
            standing = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            break;
        case Standing::kZero:
            standing = open("/dev/zero", O_RDWR | O_CLOEXEC);
            break;
    }
    const int errors = open(dir.PathOf("stderr.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(errors, 0);
    std::map<int, int> descriptors = {{2, errors}};
    for (int number : c.at) descriptors[number] = standing;
    std::map<std::string, std::string> env;
    if (!c.zorvaneFd.empty()) env["ZORVANE_FD"] = c.zorvaneFd;
    std::vector<std::string> args = {"zorvane.cfg"};
    if (c.fd) args.push_back("/FD");

    // 3 and 4 are closed as a BBS that left them close-on-exec leaves them.
    test::PtySession session(ZORVANE_BINARY, args, dir.path(), env, 25, descriptors, {3, 4});
    close(errors);
    if (standing >= 0) close(standing);
    EXPECT_EQ(session.WaitForExit(15s), exitstatus::kCallerLine) << ScreenText(session);

    const std::string note = "cannot open the caller's line: " + c.reason;
    EXPECT_EQ(dir.Read("stderr.txt"), "zorvane: " + note + "\n");
    EXPECT_NE(dir.Read("zorvane.log").find(note), std::string::npos) << dir.Read("zorvane.log");
    EXPECT_EQ(dir.Read("line.txt"), kLineText) << "nothing written on the would-be line";
    if (c.door32) {
        EXPECT_EQ(dir.Read("door32.sys"), door32);
    }
    EXPECT_LT(session.ChildCpuSeconds(), 0.5) << "nothing read from the line";
}

INSTANTIATE_TEST_SUITE_P(Lines, NoCallersLine, testing::ValuesIn(LineCases()),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             return info.param.name;
                         });

// A caller who hung up before the door looked at its line: a pty whose other side is closed (it
// answers its modes with EIO) and a socket whose peer is gone are still the caller's line. The
// call ends at once as a hang-up, with exit status 0 and the drop file written back, not as a
// line the door cannot open.
class GoneCaller : public testing::TestWithParam<bool> {};

TEST_P(GoneCaller, IsAHangUpNotAnUnopenableLine) {
    const bool pty = GetParam();
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    const test::LineEnds ends = pty ? test::PtyLineEnds() : test::SocketLineEnds();
    close(ends.caller);
    const int line = ends.door;
    const auto started = std::chrono::steady_clock::now();
    test::PtySession session(ZORVANE_BINARY, {"zorvane.cfg", "/FD"}, dir.path(), {}, 25,
                             {{0, line}, {1, line}});
    close(line);
    EXPECT_EQ(session.WaitForExit(15s), 0) << ScreenText(session);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << "no pause for a gone caller";
    const std::string log = dir.Exists("zorvane.log") ? dir.Read("zorvane.log") : "";
    EXPECT_EQ(log.find("cannot open the caller's line"), std::string::npos) << log;
    EXPECT_EQ(test::LineOf(dir.Read("door.sys"), 19), std::to_string(test::kMinutesAtEntry))
        << "the minutes written back as the caller left them";
}

INSTANTIATE_TEST_SUITE_P(Lines, GoneCaller, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Pty") : std::string("Socket");
                         });

}  // namespace
}  // namespace zorvane
