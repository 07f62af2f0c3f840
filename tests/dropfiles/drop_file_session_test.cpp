// Whole sessions on fakes that start from a drop file naming no port (line 1 COM0:): the
// session is local, no line is opened, and on the way out the drop file the BBS will read is
// rewritten with the minutes left and every other line as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/run_door.h"
#include "platform/os/failure.h"
#include "support/door_fixture.h"
#include "support/drop_file_samples.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

using test::WithLine;

constexpr char kGameLines[] = "2\r\n5\r\nA\r\nB\r\nC\r\nwin.txt\r\n";

class DropFileSessionTest : public test::DoorTest {
  protected:
    int Run(const std::string& dropFileLine) {
        dir.Write("zorvane.cfg",
                  dropFileLine + "\r\nThe Board\r\nSam\r\nSysop\r\n" + std::string(kGameLines));
        door.commandLine = "zorvane.cfg";
        testing::internal::CaptureStderr();
        const int code = RunToEnd([&] { RunDoor(door); });
        testing::internal::GetCapturedStderr();
        return code;
    }
    const std::string localDoorSys = WithLine(test::RemoteCallerDoorSys(), 1, "COM0:");
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

TEST_F(DropFileSessionTest, LocalDoorSysSessionWritesItsMinutesBack) {
    dir.Write("node1/door.sys", localDoorSys);
    EXPECT_EQ(Run("node1\\door.sys"), 0);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.port.localMode, 1);
    EXPECT_EQ(s.account.userName, "Ann Lindqvist");
    EXPECT_EQ(line->Opens(), 0) << "a session without a port opens no line";
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
    // Nobody answers the title question: the call ends after its two minutes, two whole
    // minutes off the 45 the BBS gave.
    EXPECT_EQ(s.writeBack.minutesLeft, 43);
    EXPECT_EQ(dir.Read("node1/door.sys"),
              WithLine(WithLine(localDoorSys, 17, "12-20-26"), 19, "43"));
    EXPECT_EQ(dir.List("node1"), std::vector<std::string>{"door.sys"});
}

TEST_F(DropFileSessionTest, UserInfoSessionWritesOnlyUserInfoBack) {
    dir.Write("wc/DOOR.SYS", localDoorSys);
    const std::string userInfo =
        WithLine(test::DropFileFixture("user_info/USERINFO.DAT"), 2, "LOCAL");
    dir.Write("wc/USERINFO.DAT", userInfo);
    EXPECT_EQ(Run("wc\\userinfo.dat"), 0);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.bbs.dropFileKind, dropkind::kUserInfo);
    EXPECT_EQ(s.port.localMode, 1);
    EXPECT_EQ(s.account.minutesAtEntry, 40);
    EXPECT_EQ(line->Opens(), 0);
    EXPECT_EQ(dir.Read("wc/DOOR.SYS"), localDoorSys) << "DOOR.SYS is the BBS's, untouched";
    // Line 19 comes back trimmed; line 8 holds the minutes left.
    EXPECT_EQ(dir.Read("wc/USERINFO.DAT"), WithLine(WithLine(userInfo, 8, "38"), 19, "12/20/26"))
        << "two minutes off USERINFO.DAT's 40";
}

}  // namespace
}  // namespace zorvane
