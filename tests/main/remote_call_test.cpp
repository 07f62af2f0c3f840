// Whole remote calls on fakes, from the bundled samples and a remote caller's DOOR.SYS: a
// caller who hangs up where only a lucky drawing takes them, at the NearMatch award's and the
// jackpot claim's ENTER prompts. The call ends there, the SysOp is told on the console, and the
// drop file gets the minutes left with the play's charge and award.
#include <gtest/gtest.h>

#include <string>

#include "main/run_door.h"
#include "support/door_fixture.h"
#include "support/drop_file_samples.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

using test::kChargePerTry;
using test::kMinutesAtEntry;
using test::kNearMatchPrize;

struct LuckyDraw {
    const char* name;
    const char* digits;  // drawn against the picks 1 2 3
    int row;             // where the outcome screen says what was won
    const char* text;
    int minutesAfterPlay;
};

const LuckyDraw kDraws[] = {
    {"NearMatch", "124", 1, "Ann, you have just won 5 minutes of online time",
     kMinutesAtEntry - kChargePerTry + kNearMatchPrize},
    {"Jackpot", "123", 1, "Congratulations, Ann!!!", kMinutesAtEntry - kChargePerTry},
};

class HangUpAfterALuckyDraw : public test::DoorTest, public testing::WithParamInterface<LuckyDraw> {
  protected:
    void SetUp() override {
        test::PlaceSamples(dir, "door.sys");
        dir.Write("door.sys", test::RemoteCallerDoorSys());
        door.commandLine = "zorvane.cfg /FD";
        door.session.screen.ansiActive = true;  // the caller's terminal answers as ANSI
    }
    /// The caller types `keys` `ms` into the call.
    void TypeAt(int64_t ms, std::string keys) {
        clock.ScheduleAt(ms, [this, k = std::move(keys)] { line->Feed(k); });
    }

    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

TEST_P(HangUpAfterALuckyDraw, EndsAtTheOutcomesPromptWithTheAwardKept) {
    const LuckyDraw& draw = GetParam();
    for (const char* d = draw.digits; *d; ++d) random.Push(static_cast<uint32_t>(*d - '0'));
    random.Push(31337);  // a jackpot's claim code
    // No instructions, Big-3, picks 1 2 3, confirmed, ENTER to draw; the drawing takes 5 s.
    TypeAt(5000, "n");
    TypeAt(6000, "3");
    TypeAt(7000, "1");
    TypeAt(8000, "2");
    TypeAt(9000, "3");
    TypeAt(10000, "y");
    TypeAt(11000, "\r");
    std::string outcome;
    std::string prompt;
    clock.ScheduleAt(30000, [&] {
        outcome = ConsoleRow(draw.row);
        prompt = ConsoleRow(23);
        line->HangUp();
    });

    EXPECT_EQ(RunToEnd([&] { RunDoor(door); }), 0);
    EXPECT_NE(outcome.find(draw.text), std::string::npos) << outcome;
    EXPECT_NE(prompt.find("Press (ENTER) to Continue"), std::string::npos) << prompt;
    EXPECT_LT(clock.MonotonicMs(), 30000 + 250) << "ended at the next poll";
    EXPECT_EQ(ConsoleRow(10).substr(19, 41), "Carrier lost ... Loading Zorvane Test BBS");
    const std::string doorSys = test::RemoteCallerDoorSys();
    EXPECT_EQ(dir.Read("door.sys"), test::WithLine(test::WithLine(doorSys, 17, "12-20-26"), 19,
                                                   std::to_string(draw.minutesAfterPlay)));
}

INSTANTIATE_TEST_SUITE_P(RemoteCall, HangUpAfterALuckyDraw, testing::ValuesIn(kDraws),
                         [](const testing::TestParamInfo<LuckyDraw>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zorvane
