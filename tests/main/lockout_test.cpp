// The lock-out list: who it bars, how its items are read, and what a broken list does.
#include <gtest/gtest.h>

#include <string>

#include "main/main_screen_fixture.h"
#include "main/screens.h"
#include "support/failure_number.h"

namespace zorvane {
namespace {

class LockoutTest : public test::MainScreenTest {
  protected:
    /// Runs the check with the caller answering ENTER at once; true when the caller was barred
    /// (the program ended).
    bool LockedOut() {
        if (!port.IsOpen()) OpenLine();  // the exit of the case before closed it
        line->Feed("\r");
        const int code = RunToEnd([&] { CheckLockout(door); });
        EXPECT_TRUE(code == -1 || code == 0) << code;
        return code == 0;
    }
};

TEST_F(LockoutTest, ListedNamesAreComparedWholeWithoutRegardToCase) {
    struct Case {
        const char* list;
        const char* userName;
        bool barred;
    };
    const Case cases[] = {
        {"sam smith\r\n", "Sam Smith", true},
        {"   Sam Smith\r\n", "Sam Smith", true},  // blanks before an item are skipped
        {"SAM SMITH  \r\n", "Sam Smith", true},
        {"Joe Example\r\nSam Smith\r\n", "Sam Smith", true},
        {"Joe Example\r\nSam Smith", "Sam Smith", true},  // last line without a line end
        {"\"Smith, Sam\"\r\n", "Smith, Sam", true},       // quoted: one item, comma and all
        {"Smith, Sam\r\n", "Smith, Sam", false},          // unquoted: "Smith" and "Sam"
        {"Smith, Sam\r\n", "Sam Smith", false},
        {"Smith, Sam\r\n", "Sam", true},
        {"Sam Smithers\r\n", "Sam Smith", false},
        {"Sam\r\n", "Sam Smith", false},
        {"SysOp\r\n", "SysOp", true},        // a local call's name
        {"Joe Example\r\n\r\n", "", false},  // a blank line names nobody
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.userName);
        line->ClearSent();
        dir.Write("BadUsers.Lst", c.list);
        door.session.account.userName = c.userName;
        EXPECT_EQ(LockedOut(), c.barred);
        EXPECT_EQ(Sent().find("Locked Out") != std::string::npos, c.barred);
    }
}

TEST_F(LockoutTest, BarredCallerSeesTheBoxTextAndLeavesWithoutGoodbye) {
    dir.Write("badusers.lst", "Sam Smith\r\n");
    std::string atPrompt[3];
    clock.ScheduleAt(5000, [&] {
        atPrompt[1] = CallerRow(11);
        atPrompt[2] = CallerRow(12);
        line->Feed("\r");
    });
    EXPECT_EQ(RunToEnd([&] { CheckLockout(door); }), 0);
    // Inside the box's single-line sides at columns 10 and 70.
    EXPECT_EQ(test::Trimmed(atPrompt[1]),
              "\xB3          You have been Locked Out of this door.           \xB3");
    EXPECT_EQ(test::Trimmed(atPrompt[2]),
              "\xB3      Please contact your SysOp if you wish access.        \xB3");
    EXPECT_EQ(CallerScreen().At(11, 40).attr, 0x2F) << "bright white on green";
    EXPECT_EQ(console.Model().At(12, 40).attr, 0x2F);
    EXPECT_GE(clock.MonotonicMs(), 5000) << "the caller had to press ENTER";
    EXPECT_EQ(Sent().find("Thank you for using"), std::string::npos);
    EXPECT_FALSE(port.IsOpen()) << "the session ended";
}

TEST_F(LockoutTest, MissingListLetsEveryoneInWithoutAWord) {
    EXPECT_EQ(RunToEnd([&] { CheckLockout(door); }), -1);
    EXPECT_EQ(Sent(), "");
}

TEST_F(LockoutTest, ListThatCannotBeReadIsARunTimeFailure) {
    dir.Write("badusers.lst", "");
    EXPECT_EQ(test::FailureNumber([&] { CheckLockout(door); }), 62) << "an empty list";
    TempDir other;
    test::ScopedWorkingDirectory inOther(other.path());
    other.Write("BADUSERS.LST/inside", "");
    EXPECT_EQ(test::FailureNumber([&] { CheckLockout(door); }), 75) << "a directory";
    EXPECT_EQ(Sent(), "");
}

}  // namespace
}  // namespace zorvane
