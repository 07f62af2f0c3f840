// The real binary serving a remote caller when a file it reads is not a regular file: a FIFO
// nobody writes to, or a device that never ends. Each is named as an error 75 at that file's
// place, with the reason told to the SysOp (a screen file counts as missing), and the door
// never waits on it: it ends on the BBS's SIGHUP within a second where it waits for the
// caller, and with its memory bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <regex>
#include <string>

#include "platform/os/exit_status.h"
#include "support/remote_session.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::CallerLine;
using test::RemoteSession;

// The door waits about 3 seconds for answers to its RIP and ANSI probes.
constexpr seconds kReactionLimit{15};
// A few MiB in a plain build, some 80 under the sanitizers; reading /dev/zero to its end would
// take gigabytes.
constexpr long kMemoryLimitKib = 256 * 1024;
// At a prompt a hang-up ends the door at once. The start-up's error banner stands for its two
// seconds first (a hang-up does not cut it short), then the door ends.
constexpr milliseconds kAtAPrompt{1000};
constexpr milliseconds kAfterTheBanner{3000};

enum class Kind {
    kFifo,     ///< a FIFO no one writes to
    kEndless,  ///< a symbolic link to /dev/zero
};

struct SpecialFile {
    const char* name;
    const char* file;  ///< the file in the door's directory that is replaced
    Kind kind;
    int location;  ///< error 75 is logged at this location; -1: shown as a missing screen
    bool hangUp;   ///< the BBS ends the door with SIGHUP; else the caller presses ENTER
    milliseconds endLimit;
    int exitStatus;
};

void PrintTo(const SpecialFile& special, std::ostream* out) {
    *out << special.name;
}

// Where the door logs each: the configuration's start-up step (10), the DOOR.SYS reader (30),
// the main module's lock-out check (0, whose error screen waits for the caller's ENTER before
// the banner; a hang-up there ends the call as a lost carrier).
const SpecialFile kFiles[] = {
    {"FifoConfiguration", "zorvane.cfg", Kind::kFifo, 10, true, kAfterTheBanner,
     exitstatus::kConfiguration},
    {"FifoDropFile", "door.sys", Kind::kFifo, 30, true, kAfterTheBanner, exitstatus::kDropFile},
    {"EndlessDropFile", "door.sys", Kind::kEndless, 30, true, kAfterTheBanner,
     exitstatus::kDropFile},
    {"EndlessLockoutList", "badusers.lst", Kind::kEndless, 0, false, kAfterTheBanner,
     exitstatus::kRunTimeFailure},
    {"FifoLockoutList", "badusers.lst", Kind::kFifo, 0, true, kAtAPrompt, exitstatus::kCallEnded},
    {"FifoScreenFile", "Zorvane.ans", Kind::kFifo, -1, true, kAtAPrompt, exitstatus::kCallEnded},
    {"EndlessScreenFile", "Zorvane.ans", Kind::kEndless, -1, true, kAtAPrompt,
     exitstatus::kCallEnded},
};

bool Holds(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
}

class NotARegularFile : public testing::TestWithParam<SpecialFile> {};

TEST_P(NotARegularFile, IsNamedAndNeverHoldsTheDoor) {
    const SpecialFile& special = GetParam();
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    const std::string path = dir.PathOf(special.file);
    ASSERT_EQ(unlink(path.c_str()), 0);
    if (special.kind == Kind::kFifo) {
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else {
        ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
    }
    RemoteSession session(dir, CallerLine::kPty);

    if (special.location < 0) {
        ASSERT_TRUE(session.WaitUntil(
            [&] { return Holds(session.CallerScreenText(), "File not found!"); }, kReactionLimit))
            << session.CallerScreenText();
        ASSERT_TRUE(
            session.WaitForCallerRow(23, "Would you like instructions? (y/N)", kReactionLimit))
            << session.CallerScreenText();
    } else {
        // On the start-up's banner, or on the error screen the caller is shown too.
        ASSERT_TRUE(session.WaitUntil(
            [&] { return Holds(session.SysopScreenText(), "Path/File access error"); },
            kReactionLimit))
            << session.SysopScreenText();
    }
    if (special.hangUp) {
        session.SendSignal(SIGHUP);
    } else {
        session.CallerTypes("\r");
        session.SendSignal(0);  // signal 0 sends nothing: it only notes when the end began
    }
    EXPECT_EQ(session.WaitForExit(5s), special.exitStatus) << session.SysopScreenText();
    EXPECT_LT(session.EndAfterHangUp(), special.endLimit);
    EXPECT_LT(session.Sysop().ChildPeakMemoryKib(), kMemoryLimitKib);

    if (special.location < 0) {
        EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
    } else {
        ASSERT_TRUE(dir.Exists("VARNEL.ERR"));
        const std::string logged = dir.Read("VARNEL.ERR");
        // "in Line", or "AT LINE" when the hang-up came while the error screen was up.
        const std::regex line("ERROR #  75  (in Line|AT LINE ) " +
                              std::to_string(special.location) + "  ON ");
        EXPECT_TRUE(std::regex_search(logged, line)) << logged;
        // The SysOp is told which file and why, on the terminal the door has put back, unless
        // the call ended as a lost carrier first.
        if (special.exitStatus == exitstatus::kCallEnded) return;
        std::string told = session.SysopScreenText();
        told.erase(std::remove(told.begin(), told.end(), '\n'), told.end());
        const std::string reason = std::string(special.file) + ": not a regular file (" +
                                   (special.kind == Kind::kFifo ? "FIFO" : "character device") +
                                   ")";
        EXPECT_TRUE(Holds(told, reason)) << session.SysopScreenText();
    }
}

INSTANTIATE_TEST_SUITE_P(RealBinary, NotARegularFile, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<SpecialFile>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zorvane
