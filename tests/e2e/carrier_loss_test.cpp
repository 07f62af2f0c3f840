// The real binary with a remote caller on the line a BBS hands it (/FD, ZORVANE_FD), the
// SysOp's terminal a pty of its own: wherever the caller hangs up, and when the BBS ends the
// door with SIGHUP, SIGTERM, SIGINT or SIGQUIT (or a signal that would kill it in silence),
// the door ends at once without goodbye, shows the SysOp the carrier loss, and writes the drop
// file back with the minutes the caller has left.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/drop_file_samples.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/session_limits.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::CallerLine;
using test::kChargePerTry;
using test::kFirstScreenLimit;
using test::kMinutesAtEntry;
using test::kNearMatchPrize;
using test::kStepLimit;
using test::PlaceRemoteCaller;
using test::RemoteSession;
using test::WallMinute;

// The door waits about 3 seconds for answers to its RIP and ANSI probes.
constexpr milliseconds kEndLimit{1000};

// What must hold after the door ended on a lost caller: exit code 0 within a second, the SysOp
// told on a cleared console, and DOOR.SYS written back with the minutes left less `charged`,
// allowing for the minute boundaries passed since `startMinute`; every other line as the BBS
// wrote it but the date, which comes back with dashes.
void ExpectEndedOnCarrierLoss(RemoteSession& session, const TempDir& dir, int64_t startMinute,
                              int charged) {
    const int status = session.WaitForExit(5s);
    const int64_t boundaries = WallMinute() - startMinute;
    EXPECT_EQ(status, 0) << session.SysopScreenText();
    EXPECT_LT(session.EndAfterHangUp(), kEndLimit);

    EXPECT_EQ(session.SysopRow(10).substr(19, 41), "Carrier lost ... Loading Zorvane Test BBS")
        << session.SysopScreenText();
    for (int row = 1; row <= 23; ++row) {
        if (row == 10) continue;
        EXPECT_EQ(session.SysopRow(row).find_first_not_of(' '), std::string::npos)
            << "row " << row << " of the cleared console\n"
            << session.SysopScreenText();
    }

    const std::string written = dir.Read("door.sys");
    const int minutes = std::stoi(test::LineOf(written, 19));
    const int expected = kMinutesAtEntry - charged;
    EXPECT_LE(minutes, expected) << written;
    EXPECT_GE(minutes, expected - boundaries) << written;
    const std::string original = test::RemoteCallerDoorSys();
    EXPECT_EQ(
        test::WithLine(test::WithLine(written, 17, "12/20/26"), 19, test::LineOf(original, 19)),
        original);
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
}

// The caller types `keys`, then waits until their screen shows `text` on `row`.
struct ScreenStep {
    const char* keys;
    int row;
    const char* text;
};

const std::vector<ScreenStep> kToTitle = {{"", 23, "Would you like instructions? (y/N)"}};
const std::vector<ScreenStep> kToSelection = {{"", 23, "Would you like instructions? (y/N)"},
                                              {"n", 15, "minutes left) Your Selection:"}};
std::vector<ScreenStep> Then(std::vector<ScreenStep> steps, const std::vector<ScreenStep>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}
const std::vector<ScreenStep> kToSecondPick =
    Then(kToSelection, {{"3", 10, "Please enter Pick #1:"}, {"1", 11, "Please enter Pick #2:"}});
const std::vector<ScreenStep> kToConfirmation = Then(
    kToSecondPick, {{"2", 12, "Please enter Pick #3:"}, {"3", 15, "Are these correct? (Y/n)"}});
const std::vector<ScreenStep> kToDrawingPrompt =
    Then(kToConfirmation, {{"y", 12, "Press (ENTER) to Continue"}});
const std::vector<ScreenStep> kToOutcomePrompt =
    Then(kToDrawingPrompt,
         {{"\r", 12, "Winning Numbers are Being Selected"}, {"", 23, "Press (ENTER) to Continue"}});

struct Place {
    const char* name;
    std::vector<ScreenStep> steps;
    bool charged;  // the play's charge is paid by then
    CallerLine line;
};

const Place kPlaces[] = {
    {"title question", kToTitle, false, CallerLine::kPty},
    {"instructions' ENTER prompt",
     {kToTitle[0],
      {"y", 1, "How to play the Zorvane lottery"},
      {"", 23, "Press (ENTER) to Continue"}},
     false,
     CallerLine::kPty},
    {"selection prompt", kToSelection, false, CallerLine::kPty},
    {"selection prompt, socket", kToSelection, false, CallerLine::kSocket},
    {"second pick", kToSecondPick, true, CallerLine::kPty},
    {"confirmation", kToConfirmation, true, CallerLine::kPty},
    {"drawing's ENTER prompt", kToDrawingPrompt, true, CallerLine::kPty},
    {"outcome's ENTER prompt", kToOutcomePrompt, true, CallerLine::kPty},
};

class CarrierLossAt : public testing::TestWithParam<Place> {};

TEST_P(CarrierLossAt, EndsAtOnceAndWritesTheDropFileBack) {
    const Place& place = GetParam();
    TempDir dir;
    PlaceRemoteCaller(dir);
    const int64_t startMinute = WallMinute();
    RemoteSession session(dir, place.line);
    seconds limit = kFirstScreenLimit;
    for (const ScreenStep& step : place.steps) {
        session.CallerTypes(step.keys);
        ASSERT_TRUE(session.WaitForCallerRow(step.row, step.text, limit))
            << "waiting for \"" << step.text << "\"\n"
            << session.CallerScreenText();
        limit = kStepLimit;
    }
    // A NearMatch has paid its minutes by the time its ENTER prompt shows.
    const bool nearMatch =
        session.CallerRow(1).find("you have just won 5 minutes") != std::string::npos;

    session.CallerHangsUp();
    ExpectEndedOnCarrierLoss(
        session, dir, startMinute,
        (place.charged ? kChargePerTry : 0) - (nearMatch ? kNearMatchPrize : 0));
}

INSTANTIATE_TEST_SUITE_P(RealBinary, CarrierLossAt, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<Place>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

// A title screen far longer than any line buffers, each line put at a row of its own.
std::string LongScreen() {
    std::string screen;
    for (int line = 0; screen.size() < 2'000'000; ++line) {
        screen += "\x1b[" + std::to_string(line % 20 + 1) + ";1Hline " + std::to_string(line) +
                  " of a long title screen";
    }
    return screen;
}

class CarrierLossInAScreen : public testing::TestWithParam<CallerLine> {};

TEST_P(CarrierLossInAScreen, CallerWhoStopsReadingAndHangsUpEndsTheSessionThere) {
    TempDir dir;
    PlaceRemoteCaller(dir);
    dir.Write("Zorvane.ans", LongScreen());
    const int64_t startMinute = WallMinute();
    RemoteSession session(dir, GetParam());
    ASSERT_TRUE(session.WaitUntil([&] { return session.CallerReceived().size() >= 65536; },
                                  kFirstScreenLimit))
        << session.CallerScreenText();
    session.CallerStopsReading();
    ASSERT_TRUE(session.WaitForLineFull(kStepLimit)) << "the door is held sending the screen";

    session.CallerHangsUp();
    ExpectEndedOnCarrierLoss(session, dir, startMinute, 0);
}

INSTANTIATE_TEST_SUITE_P(RealBinary, CarrierLossInAScreen,
                         testing::Values(CallerLine::kPty, CallerLine::kSocket),
                         [](const testing::TestParamInfo<CallerLine>& info) {
                             return info.param == CallerLine::kPty ? "Pty" : "Socket";
                         });

class HangUpSignal : public testing::TestWithParam<int> {};

TEST_P(HangUpSignal, AtTheSelectionPromptEndsAsACarrierLoss) {
    TempDir dir;
    PlaceRemoteCaller(dir);
    const int64_t startMinute = WallMinute();
    RemoteSession session(dir, CallerLine::kPty);
    for (const ScreenStep& step : kToSelection) {
        session.CallerTypes(step.keys);
        ASSERT_TRUE(session.WaitForCallerRow(step.row, step.text, kFirstScreenLimit))
            << session.CallerScreenText();
    }
    const size_t receivedBefore = session.CallerReceived().size();

    session.SendSignal(GetParam());
    ExpectEndedOnCarrierLoss(session, dir, startMinute, 0);
    // The caller's end stayed open: what reached it after the signal holds no goodbye.
    const std::string after = session.CallerReceived().substr(receivedBefore);
    EXPECT_EQ(after.find("Thank you for using"), std::string::npos) << after;
}

// SIGINT and SIGQUIT (a SysOp's Ctrl-C or Ctrl-\ at a shell, a supervisor's stop) end it the
// same way, and so do the signals whose default would kill it in silence: a CPU limit, a
// power failure, an I/O or profiling notice, a forbidden system call.
INSTANTIATE_TEST_SUITE_P(RealBinary, HangUpSignal,
                         testing::Values(SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGXCPU, SIGPWR, SIGIO,
                                         SIGSYS, SIGPROF, SIGVTALRM),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace zorvane
