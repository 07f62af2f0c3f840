// The real binary started with standard input, output or error closed, as a careless parent
// leaves them: the door opens /dev/null there before anything else, so none of its own
// descriptors (the signal pipe first) takes the number and passes for the caller's line. A /FD
// session whose line is then /dev/null ends as a line that cannot be opened, and says so.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/os/exit_status.h"
#include "support/drop_file_samples.h"
#include "support/pty_session.h"
#include "support/remote_session.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;

struct ClosedCase {
    const char* name;
    int closed;
    bool lineOnStandardIo;   ///< /FD on standard input and output, not ZORVANE_FD
    const char* unopenable;  ///< the line the door names as unopenable, or null: it plays
};

const ClosedCase kClosedCases[] = {
    {"InputClosedLineOnStdio", 0, true, "standard input: /dev/null, no caller on it"},
    {"OutputClosedLineOnStdio", 1, true, "standard output: /dev/null, no caller on it"},
    {"ErrorClosedLineOnStdio", 2, true, nullptr},
    {"InputClosedLineInherited", 0, false, nullptr},
    {"OutputClosedLineInherited", 1, false, nullptr},
    {"ErrorClosedLineInherited", 2, false, nullptr},
};

// The screen holding `text` somewhere, for a message that may wrap or scroll.
bool ScreenHolds(const test::PtySession& pty, const std::string& text, int rows) {
    std::string all;
    for (int row = 1; row <= rows; ++row) all += pty.Row(row);
    return all.find(text) != std::string::npos;
}

class ClosedDescriptor : public testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedDescriptor, NeverTakesADoorDescriptorForTheLine) {
    const ClosedCase& c = GetParam();
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    if (!c.lineOnStandardIo) {
        test::RemoteSession session(dir, test::CallerLine::kPty,
                                    test::DoorStart{.closed = {c.closed}});
        ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions? (y/N)", 15s))
            << session.CallerScreenText() << session.SysopScreenText();
        session.CallerTypes("n");
        ASSERT_TRUE(session.WaitForCallerRow(15, "minutes left) Your Selection:", 10s))
            << session.CallerScreenText();
        session.SendSignal(SIGHUP);
        EXPECT_EQ(session.WaitForExit(5s), 0);
        EXPECT_LT(session.EndAfterHangUp(), 1000ms) << "the signal pipe wakes the door";
        return;
    }

    // The pty is the caller's line, the door's controlling terminal and (but where closed)
    // its error output, as some BBS packages run native doors.
    const int64_t startMinute = test::WallMinute();
    test::PtySession door(ZORVANE_BINARY, {"zorvane.cfg", "/FD"}, dir.path(), {}, 25, {},
                          {c.closed});
    door.AnswerQueries();
    if (c.unopenable != nullptr) {
        // Told the SysOp in the door's log; the pty is the caller's, so never there.
        const std::string message = std::string("cannot open the caller's line: ") + c.unopenable;
        EXPECT_EQ(door.WaitForExit(15s), exitstatus::kCallerLine);
        EXPECT_NE(dir.Read("zorvane.log").find(message), std::string::npos)
            << dir.Read("zorvane.log");
        EXPECT_FALSE(ScreenHolds(door, message, 25)) << "nothing of it on the caller's line";
        // The session ended as on a hang-up: the caller's minutes went back, less only a
        // wall-clock minute that may have begun while the door waited.
        const int64_t minutesPassed = test::WallMinute() - startMinute;
        const int written = std::stoi(test::LineOf(dir.Read("door.sys"), 19));
        const int atEntry = std::stoi(test::LineOf(test::RemoteCallerDoorSys(), 19));
        EXPECT_LE(written, atEntry);
        EXPECT_GE(written, atEntry - minutesPassed);
        return;
    }
    ASSERT_TRUE(door.WaitForRowContaining(23, "Would you like instructions? (y/N)", 15s));
    door.Type("n");
    EXPECT_TRUE(door.WaitForRowContaining(15, "minutes left) Your Selection:", 10s));
    kill(door.Pid(), SIGHUP);
    EXPECT_EQ(door.WaitForExit(5s), 0);
}

INSTANTIATE_TEST_SUITE_P(RealBinary, ClosedDescriptor, testing::ValuesIn(kClosedCases),
                         [](const testing::TestParamInfo<ClosedCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zorvane
