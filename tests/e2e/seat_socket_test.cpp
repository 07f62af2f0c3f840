// The SysOp's seat of a running session through the real binary: a door with no console of
// its own and a caller on a socket, `zorvane seat` on a pty of its own attached to it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/seat/seat_protocol.h"
#include "support/drop_file_samples.h"
#include "support/pty_session.h"
#include "support/remote_plays.h"
#include "support/remote_session.h"
#include "support/seat_sessions.h"
#include "support/session_limits.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"
#include "support/unprivileged.h"
#include "support/vterm_screen.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::AtFirstPrompt;
using test::CallerLine;
using test::CallerRowsDiffer;
using test::Headless;
using test::IsSocket;
using test::kEsc;
using test::kF1;
using test::kF10;
using test::kF3;
using test::kF9;
using test::kFirstScreenLimit;
using test::kSeatOfNode2;
using test::kStepLimit;
using test::kUp;
using test::PlayUpToTheDrawing;
using test::PtySession;
using test::RawSeat;
using test::RemoteSession;
using test::SeatShowsCaller;
using test::SeatText;
using test::SitDown;
using test::WaitForSeat;

TEST(SeatSocket, SeatIsTheConsoleOfAHeadlessDoor) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    const int64_t startMinute = test::WallMinute();
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", kFirstScreenLimit))
        << session.CallerScreenText();
    ASSERT_TRUE(IsSocket(dir.PathOf(kSeatOfNode2)));

    auto seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *seat))
        << CallerRowsDiffer(seat->Screen(), session.CallerScreen()) << "\n"
        << SeatText(*seat);
    EXPECT_NE(seat->Row(24).find("Ann Lindqvist"), std::string::npos) << SeatText(*seat);

    // Time and the printer flag from the seat.
    for (int i = 0; i < 3; ++i) seat->Type(kUp);
    seat->Type(kF3);
    ASSERT_TRUE(WaitForSeat(
        session, *seat, [&] { return seat->Row(25).find("F3=Print[Y]") != std::string::npos; },
        kStepLimit))
        << SeatText(*seat);

    // Chat: a line from each side, then ESC on the seat.
    seat->Type(kF10);
    ASSERT_TRUE(session.WaitForCallerRow(1, "Sysop CHAT active at ", kStepLimit))
        << session.CallerScreenText();
    session.CallerTypes("hello sysop\r");
    ASSERT_TRUE(
        session.WaitUntil([&] { return session.CallerScreen().CursorRow() == 4; }, kStepLimit))
        << session.CallerScreenText();
    seat->Type("hi there caller\r");
    ASSERT_TRUE(session.WaitForCallerRow(4, "hi there caller", kStepLimit))
        << session.CallerScreenText();
    EXPECT_NE(session.CallerRow(3).find("hello sysop"), std::string::npos);
    EXPECT_EQ(session.CallerScreen().AttributeAt(4, 1), 0x0A) << "the SysOp's line, bright green";
    ASSERT_TRUE(WaitForSeat(
        session, *seat, [&] { return seat->Row(4).find("hi there caller") != std::string::npos; },
        kStepLimit))
        << SeatText(*seat);
    seat->Type(kEsc);
    ASSERT_TRUE(session.WaitForCallerRow(7, "Sysop CHAT ended at ", kStepLimit))
        << session.CallerScreenText();
    ASSERT_TRUE(session.WaitForCallerRow(23, "Press (ENTER) to Continue", kStepLimit))
        << session.CallerScreenText();
    session.CallerTypes("\r");
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", kStepLimit))
        << session.CallerScreenText();

    // A key that is no SysOp key leaves the seat, and says which; the call goes on.
    seat->Type(kF1);
    EXPECT_EQ(seat->WaitForExit(kStepLimit), 0);
    EXPECT_NE(SeatText(*seat).find("F1 is no SysOp key"), std::string::npos) << SeatText(*seat);

    // Sitting down again gives the whole screen back.
    seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *seat))
        << CallerRowsDiffer(seat->Screen(), session.CallerScreen()) << "\n"
        << SeatText(*seat);

    // A seat that is killed is a detach: the caller plays on.
    kill(seat->Pid(), SIGKILL);
    EXPECT_EQ(seat->WaitForExit(kStepLimit), 128 + SIGKILL);
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.CallerScreenText().find("Your Selection:") != std::string::npos; },
        kStepLimit))
        << session.CallerScreenText();

    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
    EXPECT_FALSE(dir.Exists(kSeatOfNode2)) << "the seat's socket goes with the call";
    const std::string written = dir.Read("door.sys");
    EXPECT_EQ(test::LineOf(written, 7), "Y") << "the printer flag switched on the seat";
    const int64_t boundaries = test::WallMinute() - startMinute;
    const int minutes = std::stoi(test::LineOf(written, 19));
    EXPECT_LE(minutes, 45 + 15) << written;
    EXPECT_GE(minutes, 45 + 15 - boundaries) << written;
}

TEST(SeatSocket, OnlyTheDoorsOwnUserOrRootMaySit) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    AtFirstPrompt(session);
    const std::string path = dir.PathOf(kSeatOfNode2);
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // With the file's mode opened up, the door's own check of the peer is what stands.
    chmod(dir.path().c_str(), 0755);
    chmod(dir.PathOf("seats").c_str(), 0755);
    chmod(path.c_str(), 0666);
    // The return codes tell the failed step: 3 for no connection, 4 for no answer, 5 for an answer
    // other than a goodbye starting with "Refused". Only 0 is the expected refusal.
    const int refused = test::RunUnprivileged([&] {
        RawSeat seat(path);
        if (!seat.Connected()) return 3;
        seat.Send(seat::kAttach, "25 80\n");
        const std::optional<seat::Message> answer = seat.Read(5s);
        if (!answer) return 4;
        return answer->type == seat::kBye && answer->payload.rfind("Refused", 0) == 0 ? 0 : 5;
    });
    EXPECT_EQ(refused, 0);

    // The door's own user is let in.
    RawSeat seat(path);
    ASSERT_TRUE(seat.Connected());
    seat.Send(seat::kAttach, "25 80\n");
    const std::optional<seat::Message> screen = seat.Read(5s);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->type, seat::kScreen);
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

TEST(SeatSocket, SocketLeftByAKilledDoorDoesNotStopTheNextCall) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    const std::string placed = dir.Read("door.sys");
    {
        RemoteSession killed(dir, CallerLine::kSocket);
        AtFirstPrompt(killed);
        killed.SendSignal(SIGKILL);
        killed.WaitForExit(kStepLimit);
    }
    ASSERT_TRUE(IsSocket(dir.PathOf(kSeatOfNode2))) << "a killed door cannot tidy up";

    dir.Write("door.sys", placed);
    RemoteSession next(dir, CallerLine::kSocket);
    AtFirstPrompt(next);
    RawSeat seat(dir.PathOf(kSeatOfNode2));
    ASSERT_TRUE(seat.Connected());
    seat.Send(seat::kList, {});
    const std::optional<seat::Message> status = seat.Read(5s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->type, seat::kStatus);
    EXPECT_EQ(status->payload, "2\tAnn Lindqvist\t45\ttitle\tUTF-8")
        << "the caller's terminal reads UTF-8";
    next.CallerHangsUp();
    EXPECT_EQ(next.WaitForExit(kStepLimit), 0);
    EXPECT_FALSE(dir.Exists(kSeatOfNode2));
}

TEST(SeatSocket, SeatThatNeverReadsDoesNotHoldTheDoorUp) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    AtFirstPrompt(session);
    RawSeat seat(dir.PathOf(kSeatOfNode2));
    ASSERT_TRUE(seat.Connected());
    seat.Send(seat::kAttach, "25 80\n");
    // The display switched off and on, over and over: a whole screen each time, never read.
    for (int i = 0; i < 60; ++i) {
        seat.Send(seat::kKeys, kF9);
        session.WaitUntil([] { return false; }, 15ms);
    }
    // Measured before the first Read, so it covers what the door has sent and this client has not
    // taken. If little were queued, the test would not have put the door under pressure.
    const int queued = seat.Queued();
    EXPECT_GT(queued, 16 * 1024) << "the seat's connection is backed up";

    // The caller plays on at once.
    const auto typed = steady_clock::now();
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.CallerScreenText().find("Your Selection:") != std::string::npos; },
        kStepLimit))
        << session.CallerScreenText();
    // The wait above allows 10 seconds so that a failure can show the screen; this tighter bound
    // is the real check that the door was not held up.
    EXPECT_LT(steady_clock::now() - typed, 2s);

    // Reading at last, the seat catches up with the screen as it is now.
    test::VtermScreen screen;
    EXPECT_TRUE(session.WaitUntil(
        [&] {
            // Takes every message that is ready without waiting, then compares. Message types
            // other than kScreen are dropped, as they hold nothing to draw. The surrounding
            // WaitUntil repeats this while the rest of the backlog comes in.
            while (auto message = seat.Read(0ms)) {
                if (message->type == seat::kScreen) screen.Feed(message->payload);
            }
            return CallerRowsDiffer(screen, session.CallerScreen()).empty();
        },
        kStepLimit))
        << CallerRowsDiffer(screen, session.CallerScreen());
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

TEST(SeatSocket, SecondSeatSaysWhoHoldsItAndMayTakeItOver) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    AtFirstPrompt(session);
    auto first = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *first)) << SeatText(*first);

    auto second = SitDown(dir);
    ASSERT_TRUE(WaitForSeat(
        session, *second,
        [&] { return SeatText(*second).find("Take it over? [y/N]") != std::string::npos; },
        kStepLimit))
        << SeatText(*second);
    EXPECT_NE(SeatText(*second).find("This seat is held by root on /dev/pts/"), std::string::npos)
        << SeatText(*second);
    second->Type("y\r");
    ASSERT_TRUE(SeatShowsCaller(session, *second)) << SeatText(*second);
    EXPECT_EQ(first->WaitForExit(kStepLimit), 0);
    EXPECT_NE(SeatText(*first).find("Taken over by root on /dev/pts/"), std::string::npos)
        << SeatText(*first);

    // A third that says no leaves the holder be.
    auto third = SitDown(dir);
    ASSERT_TRUE(WaitForSeat(
        session, *third,
        [&] { return SeatText(*third).find("Take it over? [y/N]") != std::string::npos; },
        kStepLimit))
        << SeatText(*third);
    third->Type("\r");
    EXPECT_EQ(third->WaitForExit(kStepLimit), 0);
    second->Type(kUp);
    ASSERT_TRUE(WaitForSeat(
        session, *second, [&] { return second->Row(25).find(" 50 ") != std::string::npos; },
        kStepLimit))
        << SeatText(*second);
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

TEST(SeatSocket, ListNamesTheLiveSeats) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    AtFirstPrompt(session);
    PtySession list(ZORVANE_BINARY, {"seat", "--list"}, dir.path());
    EXPECT_EQ(list.WaitForExit(kStepLimit), 0);
    EXPECT_NE(list.Row(1).find("NODE"), std::string::npos) << list.Row(1);
    const std::string line = list.Row(2);
    EXPECT_EQ(line.substr(0, 5), "2    ") << line;
    EXPECT_NE(line.find("Ann Lindqvist"), std::string::npos) << line;
    EXPECT_NE(line.find("   45  title"), std::string::npos) << line;
    EXPECT_NE(list.Row(1).find("CHARS"), std::string::npos) << list.Row(1);
    EXPECT_NE(line.find(" UTF-8 "), std::string::npos) << "the caller's character set\n" << line;
    EXPECT_NE(line.find("seats/node2"), std::string::npos) << line;
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

// `zorvane seat` whose SysOp's shell is `shell`: the shell runs in the seat client, so that is
// where SHELL is set, with a home of its own (no start-up files but the system's).
std::unique_ptr<PtySession> SitDownWithShell(const TempDir& dir, const std::string& shell) {
    return std::make_unique<PtySession>(
        ZORVANE_BINARY, std::vector<std::string>{"seat", "2"}, dir.path(),
        std::map<std::string, std::string>{
            {"SHELL", shell},
            {"HOME", dir.path()},
            {"ENV", ""},
            {"PS1", "seat$ "},
            // Quick to leave a door that does not answer: the shell's wait is no such door.
            {"ZORVANE_SEAT_WAIT", "1"}});
}

// The shell is ready for keys: the terminal was cleared for it (no status rows) and its prompt
// stands before the cursor.
bool ShellPromptShown(const PtySession& terminal) {
    const test::VtermScreen& screen = terminal.Screen();
    if (terminal.Row(25).find_first_not_of(' ') != std::string::npos) return false;
    const std::string beforeCursor =
        terminal.Row(screen.CursorRow()).substr(0, static_cast<size_t>(screen.CursorColumn() - 1));
    return beforeCursor.ends_with("$ ") || beforeCursor.ends_with("# ");
}

std::string ShellName(const testing::TestParamInfo<std::string>& info) {
    return info.param.substr(info.param.rfind('/') + 1);
}

class SeatShell : public testing::TestWithParam<std::string> {};

TEST_P(SeatShell, RunsOnTheSeatsTerminalWhileTheCallerWaits) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, Headless());
    AtFirstPrompt(session);
    auto seat = SitDownWithShell(dir, GetParam());
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);

    seat->Type("\x1b[15~");  // F5
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            return session.CallerScreenText().find("Sysop has exited to DOS ...") !=
                   std::string::npos;
        },
        kStepLimit))
        << session.CallerScreenText();
    ASSERT_TRUE(WaitForSeat(
        session, *seat, [&] { return ShellPromptShown(*seat); }, kStepLimit))
        << SeatText(*seat);
    seat->Type("echo shell $0 on the $((6*7))th seat\r");
    ASSERT_TRUE(WaitForSeat(
        session, *seat,
        [&] {
            return SeatText(*seat).find("shell " + GetParam() + " on the 42th seat") !=
                   std::string::npos;
        },
        kStepLimit))
        << SeatText(*seat);
    seat->Type("exit\r");
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            return session.CallerScreenText().find("I'm back. Thanks for waiting!") !=
                   std::string::npos;
        },
        kStepLimit))
        << session.CallerScreenText();
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);
    // The door answered the seat once the shell had ended: the seat stays past its wait, and
    // its keys still count.
    WaitForSeat(
        session, *seat, [] { return false; }, 1500ms);
    const std::string statusRow = seat->Row(25);
    seat->Type(kUp);
    ASSERT_TRUE(WaitForSeat(
        session, *seat, [&] { return seat->Row(25) != statusRow; }, kStepLimit))
        << SeatText(*seat);
    EXPECT_EQ(SeatText(*seat).find("has not answered"), std::string::npos) << SeatText(*seat);
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

INSTANTIATE_TEST_SUITE_P(Shells, SeatShell, testing::Values("/bin/sh", "/bin/bash"), ShellName);

TEST(SeatSocket, DoorWithAConsoleShowsTheSeatTheSameScreenAndTakesBothSidesKeys) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::DoorStart start;
    start.extraArguments = {"/UTF8"};
    RemoteSession session(dir, CallerLine::kSocket, start);
    AtFirstPrompt(session);
    auto seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);

    session.SysopTypes(kUp);  // at the node's own keyboard
    seat->Type(kUp);          // and on the seat
    ASSERT_TRUE(WaitForSeat(
        session, *seat, [&] { return seat->Row(25).find(" 55 ") != std::string::npos; },
        kStepLimit))
        << SeatText(*seat);
    EXPECT_TRUE(session.WaitForSysopRow(25, " 55 ", kStepLimit)) << session.SysopScreenText();
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(seat->Row(row), session.SysopRow(row)) << row;
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

// A caller who will lose: the test build draws 9 9 9 against the picks 1 2 3.
test::DoorStart HeadlessWithDraws(const TempDir& dir) {
    dir.Write("draws", "999");
    test::DoorStart start = Headless();
    start.binary = ZORVANE_SCRIPTED_DRAWS_BINARY;
    start.environment["ZORVANE_TEST_DRAWS"] = dir.PathOf("draws");
    return start;
}

constexpr char kDrawing[] = "Winning Numbers are Being Selected";
constexpr int kDrawnRow = 15;  // the winning numbers' box

// How many of the three digits a screen shows drawn.
long DigitsDrawn(const std::string& drawnRow) {
    return std::count(drawnRow.begin(), drawnRow.end(), '9');
}

bool DrawingDone(const RemoteSession& session) {
    return DigitsDrawn(session.CallerRow(kDrawnRow)) == 3;
}

// Through a drawing's pauses (about five seconds) the door answers every `seat --list` and
// keeps the watching seat's screen moving with the caller's.
TEST(SeatThroughADrawing, AnswersEveryListAndDrawsTheSeatAsItGoes) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, HeadlessWithDraws(dir));
    ASSERT_NO_FATAL_FAILURE(PlayUpToTheDrawing(session));
    auto seat = SitDown(dir);
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);

    session.CallerTypes("\r");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.CallerScreenText().find(kDrawing) != std::string::npos; }, kStepLimit))
        << session.CallerScreenText();
    int polls = 0;
    std::vector<std::string> misses;
    bool seatFollowed = false;  // the seat showed a digit drawn before the last one was
    const auto until = steady_clock::now() + kStepLimit;
    while (!DrawingDone(session) && steady_clock::now() < until) {
        PtySession list(ZORVANE_BINARY, {"seat", "--list"}, dir.path());
        list.WaitForExit(kStepLimit);
        ++polls;
        if (list.Row(2).find("Ann Lindqvist") == std::string::npos) {
            misses.push_back(std::to_string(polls) + ": " + list.Row(1) + "|" + list.Row(2));
        }
        session.WaitUntil([] { return false; }, 10ms);
        seat->WaitUntil([] { return false; }, 10ms);
        const long onSeat = DigitsDrawn(seat->Row(kDrawnRow));
        if (!DrawingDone(session) && onSeat > 0 && onSeat < 3) seatFollowed = true;
    }
    ASSERT_TRUE(DrawingDone(session)) << session.CallerScreenText();
    RecordProperty("lists", polls);
    RecordProperty("missed", static_cast<int>(misses.size()));
    EXPECT_GE(polls, 10) << "the lists ran through the drawing";
    EXPECT_TRUE(misses.empty()) << misses.size() << " of " << polls
                                << " lists missed the node: " << misses.front();
    EXPECT_TRUE(seatFollowed) << SeatText(*seat);
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

// A terminal that answers no query keeps the door probing it for a few seconds before it is
// told the door needs ANSI: `seat --list` is answered all the while.
TEST(SeatWhileTheTerminalIsProbed, AnswersEveryList) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::DoorStart start = Headless();
    start.answers.cursorReport = false;
    RemoteSession session(dir, CallerLine::kSocket, start);
    ASSERT_TRUE(session.WaitUntil([&] { return IsSocket(dir.PathOf(kSeatOfNode2)); }, kStepLimit));
    int polls = 0;
    std::vector<std::string> misses;
    const auto probed = [&] {
        return session.CallerScreenText().find("requires ANSI or RIP") != std::string::npos;
    };
    const auto until = steady_clock::now() + kFirstScreenLimit;
    while (!probed() && steady_clock::now() < until) {
        PtySession list(ZORVANE_BINARY, {"seat", "--list"}, dir.path());
        list.WaitForExit(kStepLimit);
        session.WaitUntil([] { return false; }, 10ms);
        // A list that ran into the door's own end (its closing screens are short) is no miss.
        if (probed()) break;
        ++polls;
        if (list.Row(2).find("Ann Lindqvist") == std::string::npos) {
            misses.push_back(std::to_string(polls) + ": " + list.Row(1) + "|" + list.Row(2));
        }
    }
    ASSERT_TRUE(probed()) << session.CallerScreenText();
    RecordProperty("lists", polls);
    EXPECT_GE(polls, 5) << "the lists ran while the terminal was probed";
    EXPECT_TRUE(misses.empty()) << misses.size() << " of " << polls
                                << " lists missed the node: " << misses.front();
    EXPECT_NE(session.WaitForExit(kStepLimit), -1);
}

// F5 on the seat in the middle of a drawing: the door starts the shell only when the drawing is
// over, and what the SysOp typed at once reaches the shell, not the game.
TEST_P(SeatShell, TakesWhatWasTypedBeforeItStarted) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, HeadlessWithDraws(dir));
    ASSERT_NO_FATAL_FAILURE(PlayUpToTheDrawing(session));
    auto seat = SitDownWithShell(dir, GetParam());
    ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);
    session.CallerTypes("\r");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.CallerScreenText().find(kDrawing) != std::string::npos; }, kStepLimit))
        << session.CallerScreenText();

    seat->Type("\x1b[15~");  // F5
    seat->WaitUntil([] { return false; }, 50ms);
    seat->Type("echo typed early $((6*7))\r");
    seat->WaitUntil([] { return false; }, 50ms);
    ASSERT_FALSE(DrawingDone(session)) << "typed while the door was still drawing";
    ASSERT_EQ(session.CallerScreenText().find("Sysop has exited to DOS"), std::string::npos);

    ASSERT_TRUE(WaitForSeat(
        session, *seat, [&] { return SeatText(*seat).find("typed early 42") != std::string::npos; },
        kStepLimit))
        << SeatText(*seat);
    ASSERT_TRUE(WaitForSeat(
        session, *seat, [&] { return ShellPromptShown(*seat); }, kStepLimit))
        << SeatText(*seat);
    seat->Type("exit\r");
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            return session.CallerScreenText().find("I'm back. Thanks for waiting!") !=
                   std::string::npos;
        },
        kStepLimit))
        << session.CallerScreenText();
    // The door got none of those keys: its prompt still waits, and the caller's ENTER goes on.
    session.CallerTypes("\r");
    ASSERT_TRUE(session.WaitUntil([&] { return DrawingDone(session); }, kStepLimit))
        << session.CallerScreenText();
    EXPECT_EQ(session.CallerScreenText().find("echo"), std::string::npos)
        << session.CallerScreenText();
    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0);
}

// The processor time process `pid` has used, in clock ticks (user and system).
long CpuTicks(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::stol(field);  // utime, stime
    }
    return ticks;
}

// Where the SysOp's shell runs, and how the call ends while it does.
struct ShellEndCase {
    const char* name;
    bool onSeat;  // the seat's shell (its client then stopped), else the console's
    int signal;   // sent to the door; 0: the caller hangs up
};

class CallEndsInTheShell : public testing::TestWithParam<ShellEndCase> {};

// The shell is the SysOp's, the node the caller's: a hang-up or the BBS's SIGTERM ends the call
// at once, as a lost carrier, with the caller's minutes written back.
TEST_P(CallEndsInTheShell, EndsTheDoorAtOnceWithTheMinutesWrittenBack) {
    const ShellEndCase& c = GetParam();
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    const int64_t startMinute = test::WallMinute();
    // A door with a console of its own, so the signal reaches the door itself.
    test::DoorStart start;
    start.extraArguments = {"/UTF8"};
    start.environment = {
        {"SHELL", "/bin/sh"}, {"HOME", dir.path()}, {"ENV", ""}, {"PS1", "node$ "}};
    RemoteSession session(dir, CallerLine::kSocket, start);
    AtFirstPrompt(session);
    std::unique_ptr<PtySession> seat;
    PtySession* shellTerminal = &session.Sysop();
    if (c.onSeat) {
        seat = SitDownWithShell(dir, "/bin/sh");
        ASSERT_TRUE(SeatShowsCaller(session, *seat)) << SeatText(*seat);
        seat->Type("\x1b[15~");
        shellTerminal = seat.get();
    } else {
        session.SysopTypes("\x1b[15~");
    }
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            shellTerminal->WaitUntil([] { return false; }, 10ms);
            return ShellPromptShown(*shellTerminal) &&
                   session.CallerScreenText().find("Sysop has exited to DOS ...") !=
                       std::string::npos;
        },
        kStepLimit))
        << SeatText(*shellTerminal) << session.CallerScreenText();
    if (seat) kill(seat->Pid(), SIGSTOP);  // a seat that answers nothing more

    // The door sleeps while the shell runs, a key from the caller meanwhile included.
    const long cpuBefore = CpuTicks(session.Sysop().Pid());
    session.CallerTypes("x");
    session.WaitUntil([] { return false; }, 500ms);
    EXPECT_LT(CpuTicks(session.Sysop().Pid()) - cpuBefore, 10) << "ticks of 10 ms in half a second";

    if (c.signal == 0) {
        session.CallerHangsUp();
    } else {
        session.SendSignal(c.signal);
    }
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0) << session.SysopScreenText();
    EXPECT_LT(session.EndAfterHangUp(), 1500ms);
    EXPECT_NE(session.SysopScreenText().find("Carrier lost"), std::string::npos)
        << session.SysopScreenText();
    const std::string written = dir.Read("door.sys");
    const int64_t boundaries = test::WallMinute() - startMinute;
    const int minutes = std::stoi(test::LineOf(written, 19));
    EXPECT_LE(minutes, 45) << written;
    EXPECT_GE(minutes, 45 - boundaries) << written;
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
    if (seat) {
        kill(seat->Pid(), SIGCONT);
        seat->Type("exit\r");
        EXPECT_EQ(seat->WaitForExit(kStepLimit), 0);
        EXPECT_NE(SeatText(*seat).find("The call has ended."), std::string::npos)
            << SeatText(*seat);
    }
}

INSTANTIATE_TEST_SUITE_P(RealBinary, CallEndsInTheShell,
                         testing::Values(ShellEndCase{"SeatHangUp", true, 0},
                                         ShellEndCase{"SeatSigterm", true, SIGTERM},
                                         ShellEndCase{"ConsoleHangUp", false, 0},
                                         ShellEndCase{"ConsoleSigterm", false, SIGTERM}),
                         [](const testing::TestParamInfo<ShellEndCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zorvane
