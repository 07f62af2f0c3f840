// The SysOp's screen files as the caller and the local console receive them.
#include "display/screen_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "main/session_handlers.h"
#include "platform/console/keyboard.h"
#include "platform/os/clock.h"
#include "platform/os/exit_status.h"
#include "session/events.h"
#include "session/status_line.h"
#include "support/ansi_sequences.h"
#include "support/door_fixture.h"
#include "support/occurrences.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

using test::ESC;
using test::kBrightWhite;
using test::kReset;
using test::Occurrences;

// What homing the caller's cursor with an empty bright white text sends.
const std::string kHome = ESC + "[1;1f" + kBrightWhite + kReset;
// Clearing sends bright white before the erase. Tests also count this string to see how many times
// the screen was cleared.
const std::string kClear = kBrightWhite + ESC + "[2J";
// The whole report for a missing file: a line end, the message in bright red at row 2, column 32,
// the bell and another line end. Row 2 holds only when the cursor starts in row 1.
const std::string kNotFound =
    "\r\n" + ESC + "[2;32f" + ESC + "[1;31;40mFile not found!" + kReset + "\a\r\n";

// `n` bytes of letters, so the console shows them as they are.
std::string Letters(size_t n) {
    // The letters run from a to z over and over, so a shorter result is always the beginning of a
    // longer one. Tests use this to tell how far a file got.
    std::string text;
    for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

// A local keyboard that runs `action` once the caller has received `bytes` bytes: a key
// pressed, or a byte typed by the caller, while a display is on its way.
class KeyboardWatchingTheLine final : public LocalKeyboard {
  public:
    // The line is held by reference and must outlive the keyboard. The count covers what Sent()
    // holds at the time, so a test that clears it earlier starts again from 0.
    KeyboardWatchingTheLine(const MemoryLineState& line, size_t bytes,
                            std::function<void(ScriptedKeyboard&)> action)
        : line_(line), bytes_(bytes), action_(std::move(action)) {}
    int ReadKey() override {
        // The action can run only when the code under test polls for a key, so it takes effect at
        // the first poll after the threshold is reached.
        if (action_ && line_.Sent().size() >= bytes_) {
            // The exchange empties action_ before the call, so the action runs once even if
            // polling goes on. It runs before the read below, so a key it types is returned by
            // this same poll.
            std::exchange(action_, nullptr)(keys_);
        }
        return keys_.ReadKey();
    }
    int InputDescriptor() const override { return -1; }

  private:
    const MemoryLineState& line_;
    size_t bytes_;
    std::function<void(ScriptedKeyboard&)> action_;
    ScriptedKeyboard keys_;
};

// Tests write a file into a temporary directory that is also the working directory, then show it
// by its plain name. ShowScreenFile and ShowTextFile take two flags: the first asks for an ENTER
// prompt afterwards, while the second makes a screen file unstoppable but makes a text file clear
// the screen first.
class ScreenFilesTest : public test::DoorTest {
  protected:
    void SetUp() override {
        UseRemoteAnsiCaller();
        // A prompt nobody answers would wait for ever on the fake clock: the caller hangs up
        // after ten minutes instead, so a prompt too many fails the test instead of hanging it.
        port.EnableCarrierEvent(true);
        // The time is in milliseconds on the fake clock: 600,000 is 10 times 60 seconds. The tests
        // that schedule an ENTER do so at 3000 or 5000, long before this.
        clock.ScheduleAt(600'000, [this] { line->HangUp(); });
    }

    // A door like the fixture's whose local keyboard acts once `bytes` bytes have gone out.
    Door& DoorActingAfter(size_t bytes, std::function<void(ScriptedKeyboard&)> action) {
        // The keyboard has to exist before the door, which is built around a reference to it. The
        // action may use the test's own variables by reference, as it runs while the test is still
        // in its call.
        watching_ = std::make_unique<KeyboardWatchingTheLine>(*line, bytes, std::move(action));
        // The new door shares the fixture's clock, port, console and random source, so Sent() and
        // ConsoleRow() work for it just as for the first door.
        watched_ = std::make_unique<Door>(Platform{clock, port, console, *watching_, random});
        InstallSessionHandlers(*watched_);
        // The session set up for the remote caller is copied, not shared. Later changes to one
        // door's session do not show in the other, so tests must set flags such as recallArmed on
        // the door they use.
        watched_->session = door.session;
        return *watched_;
    }

    TempDir dir;
    // Declared after dir because it needs the directory's path, and so destroyed before it.
    test::ScopedWorkingDirectory inDir{dir.path()};

  private:
    std::unique_ptr<KeyboardWatchingTheLine> watching_;
    // Declared after watching_, so the door is destroyed first and never outlives the keyboard it
    // refers to.
    std::unique_ptr<Door> watched_;
};

// ---- Screen files ----

TEST_F(ScreenFilesTest, ScreenFileGoesOutWholeWhateverItsSize) {
    // Files go out in blocks of 256 bytes, and the sizes lie around that edge: 255, 256 and 257,
    // then 600 for two full blocks and 88 bytes more. Size 0 is an existing file that sends
    // nothing, unlike a missing one, which is reported.
    for (size_t size : {0u, 1u, 255u, 256u, 257u, 300u, 600u}) {
        SCOPED_TRACE(size);
        line->ClearSent();
        const std::string content = Letters(size);
        dir.Write("title.ans", content);
        ShowScreenFile(door, "title.ans", 0, 0);
        EXPECT_EQ(Sent(), content);
    }
}

TEST_F(ScreenFilesTest, ScreenFileIsMirroredAndLeavesTheTrackedCursorAlone) {
    door.session.screen.cursorRow = 7;
    door.session.screen.cursorColumn = 9;
    // The file clears the screen and moves the cursor by itself. The console follows it, but the
    // session's tracked position stays at 7 and 9.
    dir.Write("title.ans", ESC + "[2J" + ESC + "[3;5fHello" + ESC + "[0m");
    ShowScreenFile(door, "title.ans", 0, 0);
    EXPECT_EQ(ConsoleRow(3).substr(4, 5), "Hello");
    EXPECT_EQ(door.session.screen.cursorRow, 7);
    EXPECT_EQ(door.session.screen.cursorColumn, 9);
    // The reset is four bytes long and ends the file.
    EXPECT_EQ(Sent().substr(Sent().size() - 4), kReset) << "the final byte goes out too";
}

TEST_F(ScreenFilesTest, ScreenFileStopsAtTheEndOfFileMark) {
    // Byte 0x1A ends the display, and neither it nor what follows reaches the caller or the
    // console.
    dir.Write("title.ans", "AB\x1aSAUCE00 Picture by somebody");
    ShowScreenFile(door, "title.ans", 0, 0);
    EXPECT_EQ(Sent(), "AB");
    EXPECT_EQ(ConsoleRow(1), "AB" + std::string(78, ' '));
}

TEST_F(ScreenFilesTest, ScreenFileNameIsTrimmedAndFoundRegardlessOfCase) {
    dir.Write("screens/title.ans", "picture");
    // Three things are evened out here: the blanks around the name, the backslash as separator,
    // and the case of both the directory and the file.
    ShowScreenFile(door, "  SCREENS\\TITLE.ANS  ", 0, 0);
    EXPECT_EQ(Sent(), "picture");
}

TEST_F(ScreenFilesTest, ScreenFileKeepsOffTheSysopsStatusRows) {
    door.session.account.userName = "Ann Lindqvist";
    UpdateStatusLine(door);
    // Keeps characters and attributes of both status rows, so a change of colour alone would fail
    // the comparison as well.
    std::vector<Cell> statusCells;
    for (int row = 24; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            statusCells.push_back(console.Model().At(row, column));
        }
    }
    // Without this check two blank rows would compare equal and the test would prove nothing.
    ASSERT_NE(ConsoleRow(24).find("Ann Lindqvist"), std::string::npos);
    // Absolute moves to both status rows, text there, erasing and scrolling at the bottom.
    const std::string screen = ESC + "[24;1HOn row 24" + ESC + "[25;1HOn row 25" + ESC + "[25;70H" +
                               ESC + "[K" + ESC + "[44m\r\nscrolled" + ESC + "[J" + ESC +
                               "[25;10f!";
    dir.Write("title.ans", screen);
    ShowScreenFile(door, "title.ans", 0, 0);

    EXPECT_EQ(Sent(), screen) << "the caller gets the file as it is";
    std::vector<Cell> after;
    for (int row = 24; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column)
            after.push_back(console.Model().At(row, column));
    }
    EXPECT_EQ(after, statusCells) << ConsoleRow(24) << "\n" << ConsoleRow(25);
    // What the file put on the status rows landed on row 23, and the line end scrolled rows
    // 1-23 only.
    EXPECT_EQ(ConsoleRow(22), "On row 25" + std::string(71, ' '));
    // "scrolled" fills columns 1 to 8, and the last move puts the exclamation mark in column 10.
    // The erase between them clears the rest of the row but not the text before the cursor.
    EXPECT_EQ(ConsoleRow(23), "scrolled !" + std::string(70, ' '));
    // The high half of 0x1F is blue from the file's 44; the low half is bright white, which the
    // file itself never sets.
    EXPECT_EQ(console.Model().At(23, 80).attr, 0x1F) << "erased in the file's blue";
    EXPECT_EQ(console.Model().WindowBottom(), 23);
}

struct BreakOffCase {
    const char* name;
    const char* callerTypes;  // fed once the first block has gone out
    bool stops;
};

TEST_F(ScreenFilesTest, CallerBreaksOffBeforeTheNextBlockWithQXOrBlank) {
    // A key counts only when it comes alone. The bytes of F2 end in Q but are read as one
    // sequence, so that case must go on to the end of the file.
    const BreakOffCase cases[] = {
        {"q", "q", true},       {"Q", "Q", true},
        {"x", "x", true},       {"X", "X", true},
        {"blank", " ", true},   {"another letter", "a", false},
        {"ENTER", "\r", false}, {"F2, a sequence that ends in Q", "\x1bOQ", false}};
    const std::string content = Letters(600);
    dir.Write("title.ans", content);
    for (const BreakOffCase& c : cases) {
        SCOPED_TRACE(c.name);
        line->ClearSent();
        // With a threshold of 256 the byte arrives after the first block and before the second.
        // Sent() was cleared just above, so the count starts from 0 in each case.
        Door& watched = DoorActingAfter(256, [&](ScriptedKeyboard&) { line->Feed(c.callerTypes); });
        ShowScreenFile(watched, "title.ans", 0, 0);
        // A stop falls between blocks and never inside one, so exactly 256 bytes have gone out.
        EXPECT_EQ(Sent(), c.stops ? content.substr(0, 256) : content);
        // 0 means that no byte is waiting. This holds in all the cases, so letters that do not
        // stop the display are used up too, as are all three bytes of F2.
        EXPECT_EQ(port.ReadChar(), 0) << "the caller's byte was taken";
    }
}

TEST_F(ScreenFilesTest, LocalKeyBreaksOffBeforeTheNextBlock) {
    const std::string content = Letters(600);
    dir.Write("title.ans", content);
    // At 512 bytes two blocks are out, and the key keeps back the remaining 88. F1 arrives as two
    // bytes; if the second were left behind, it would later pass for a key of its own.
    Door& watched =
        DoorActingAfter(512, [](ScriptedKeyboard& keys) { keys.TypeExtended(scan::F1); });
    ShowScreenFile(watched, "title.ans", 0, 0);
    EXPECT_EQ(Sent(), content.substr(0, 512));
    EXPECT_TRUE(watched.localKeys.empty()) << "both bytes of the key were taken";
}

TEST_F(ScreenFilesTest, ScreenFileThatCannotBeBrokenOffIgnoresKeysAndLeavesTheCallersByte) {
    const std::string content = Letters(600);
    dir.Write("title.ans", content);
    // Both keys are waiting before the display starts, and either would stop an ordinary screen
    // before its end.
    line->Feed("q");
    keyboard.Type("x");
    ShowScreenFile(door, "title.ans", 0, 1);
    EXPECT_EQ(Sent(), content);
    // The two sides differ: the caller's byte stays for whatever reads the port next, while local
    // keys are read and dropped, so TakeLocalKey finds none and returns -1.
    EXPECT_EQ(port.ReadChar(), 'q') << "the caller's byte is still there";
    EXPECT_EQ(TakeLocalKey(door), -1) << "the local key was read and ignored";
}

TEST_F(ScreenFilesTest, RecallKeyStillEndsTheCallDuringAScreenThatCannotBeBrokenOff) {
    dir.Write("title.ans", Letters(600));
    Door& watched =
        DoorActingAfter(256, [](ScriptedKeyboard& keys) { keys.TypeExtended(scan::F8); });
    // The flag is set on the watched door, since that is the one that reads F8.
    watched.recallArmed = true;
    // RunToEnd gives the exit status, 0 here, so the call ended inside ShowScreenFile and did not
    // return from it.
    EXPECT_EQ(RunToEnd([&] { ShowScreenFile(watched, "title.ans", 0, 1); }), 0);
    EXPECT_EQ(Sent().substr(0, 256), Letters(256));
    // The first 256 letters did go out. The first 300 in one run could be found only if the second
    // block had followed them.
    EXPECT_EQ(Sent().find(Letters(300)), std::string::npos) << "no block after the recall";
    EXPECT_NE(Sent().find("The SysOp has requested that you return to the BBS."),
              std::string::npos);
    EXPECT_EQ(console.Model().WindowBottom(), 23);
}

TEST_F(ScreenFilesTest, ScreenFileWaitsForEnterAfterwardsWhenAsked) {
    dir.Write("title.ans", Letters(300));
    int windowBottomAtPrompt = 0;
    // The fake clock reaches 5000 ms only while the code under test waits, so this runs at the
    // prompt. The window is read there because it must be back to normal before the prompt, not
    // just at the end.
    clock.ScheduleAt(5000, [&] {
        windowBottomAtPrompt = console.Model().WindowBottom();
        line->Feed("\r");
    });
    ShowScreenFile(door, "title.ans", 1, 0);
    // Sending the file takes no time on the fake clock, so the time is exactly that of the ENTER.
    EXPECT_EQ(clock.MonotonicMs(), 5000) << "held until ENTER";
    EXPECT_EQ(Sent().substr(0, 300), Letters(300));
    // The search starts at 300, behind the bytes of the file.
    EXPECT_NE(Sent().find("Press (", 300), std::string::npos);
    EXPECT_EQ(windowBottomAtPrompt, 23) << "the prompt comes after the window is given back";
}

TEST_F(ScreenFilesTest, HangUpDuringALongScreenEndsTheSessionThere) {
    dir.Write("title.ans", Letters(2000));
    // The carrier drops once the first block is out. Of the 2000 bytes no second block follows,
    // the session ends with status 0 and the port is closed.
    line->DropCarrierAfter(256);
    EXPECT_EQ(RunToEnd([&] { ShowScreenFile(door, "title.ans", 0, 0); }), 0);
    EXPECT_EQ(Sent(), Letters(256));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(console.Model().WindowBottom(), 23);
}

TEST_F(ScreenFilesTest, LocalSessionShowsTheScreenWithoutTouchingTheLine) {
    door.session.port.localMode = true;
    // On a remote call this q could stop the display. A local session must leave it in the port
    // and show the whole file.
    line->Feed("q");
    dir.Write("title.ans", Letters(300));
    ShowScreenFile(door, "title.ans", 0, 0);
    EXPECT_EQ(Sent(), "");
    // The 300 letters wrap on the console, so row 1 holds the first 80 of them.
    EXPECT_EQ(ConsoleRow(1), Letters(80));
    EXPECT_EQ(port.ReadChar(), 'q') << "no byte is read from the port";
}

TEST_F(ScreenFilesTest, ScreenFileThatFailsWhileBeingReadIsAFatalError) {
    // Opens for reading, but the first read fails (nothing is mapped at address 0).
    EXPECT_EQ(RunToEnd([&] { ShowScreenFile(door, "/proc/self/mem", 0, 0); }),
              exitstatus::kRunTimeFailure);
    EXPECT_EQ(Sent(), "");
    // The error file is written to the working directory, which is the test's temporary one.
    EXPECT_NE(dir.Read("VARNEL.ERR").find("ERROR #  57 "), std::string::npos);
}

// ---- Missing files ----

struct MissingCase {
    const char* name;
    std::function<void(Door&, std::string_view)> show;
};

TEST_F(ScreenFilesTest, MissingFileIsReportedForTwoSecondsAndTheFlowGoesOn) {
    // Both calls ask for the ENTER prompt with their first flag, so its absence shows that a
    // missing file skips it.
    const MissingCase operations[] = {
        {"screen file", [](Door& d, std::string_view n) { ShowScreenFile(d, n, 1, 0); }},
        {"text file", [](Door& d, std::string_view n) { ShowTextFile(d, n, 1, 1); }}};
    // Writing a file inside it creates the directory "screens". The name used below thus exists
    // but is no file, and it must be reported like a missing one.
    dir.Write("screens/.keep", "");
    for (const MissingCase& op : operations) {
        for (const char* name : {"nothere.ans", "   ", "screens"}) {
            SCOPED_TRACE(std::string(op.name) + " '" + name + "'");
            line->ClearSent();
            // The expected report names row 2, which is the row after this one, so the cursor must
            // go back to the top before each case.
            door.session.screen.cursorRow = 1;
            door.session.screen.cursorColumn = 1;
            const int64_t before = clock.MonotonicMs();
            // Here -1 means that the operation came back and the program did not end.
            EXPECT_EQ(RunToEnd([&] { op.show(door, name); }), -1);
            EXPECT_EQ(Sent(), kNotFound) << "no ENTER prompt either";
            // The pause lasts two wait units, and nothing else in the operation takes time on the
            // fake clock.
            EXPECT_EQ(clock.MonotonicMs() - before, WaitUnitsToMs(2));
            EXPECT_EQ(ConsoleRow(2).substr(31, 15), "File not found!");
        }
    }
}

// ---- Text files ----

TEST_F(ScreenFilesTest, TextFileLinesEachEndWithNulAndTheLineEnd) {
    door.session.screen.cursorRow = 9;
    // The lines end in three ways: with a carriage return and line feed, with a line feed alone,
    // and with the end of the file. All three are sent alike.
    dir.Write("help.asc", "one\r\ntwo\nthree");
    ShowTextFile(door, "help.asc", 0, 0);
    // The length has to be given, because a string built from the literal alone would stop at the
    // first NUL: 6 + 6 + 8 = 20 bytes.
    EXPECT_EQ(Sent(), kHome + std::string("one\0\r\ntwo\0\r\nthree\0\r\n", 20));
    EXPECT_EQ(ConsoleRow(1).substr(0, 4), "one ");
    EXPECT_EQ(ConsoleRow(2).substr(0, 4), "two ");
    EXPECT_EQ(ConsoleRow(3).substr(0, 6), "three ");
    // Showing starts at the top whatever the cursor was, here row 9, so three lines lead to row 4.
    EXPECT_EQ(door.session.screen.cursorRow, 4);
    EXPECT_EQ(door.session.screen.cursorColumn, 1);
}

TEST_F(ScreenFilesTest, TextFileClearsTheScreenFirstWhenAskedAndEndsAtTheEndOfFileMark) {
    ConsoleModel& model = console.Model();
    model.SetCursor(5, 1);
    model.Write("old text");
    dir.Write("help.asc", "kept\r\n\x1aignored\r\n");
    ShowTextFile(door, "help.asc", 0, 1);
    // With the second flag set, the clear takes the place of the homing sequence. The line after
    // the 0x1A byte is not sent.
    EXPECT_EQ(Sent(), kClear + std::string("kept\0\r\n", 7));
    EXPECT_EQ(ConsoleRow(5), std::string(80, ' '));
    EXPECT_EQ(door.session.screen.cursorRow, 2);
}

TEST_F(ScreenFilesTest, TextFileOfTwentyLinesGoesOutWithoutAPrompt) {
    std::string content;
    std::string expected = kHome;
    for (int i = 1; i <= 20; ++i) {
        content += "line " + std::to_string(i) + "\r\n";
        // The NUL is added as a string of length 1, since a "\0" literal would add nothing.
        expected += "line " + std::to_string(i) + std::string(1, '\0') + "\r\n";
    }
    dir.Write("help.asc", content);
    ShowTextFile(door, "help.asc", 0, 0);
    EXPECT_EQ(Sent(), expected);
    // Twenty lines from row 1 leave the cursor in row 21, one line short of a full page.
    EXPECT_EQ(door.session.screen.cursorRow, 21);
}

// `count` numbered lines, and what the caller receives of lines `from` to `to`.
std::string NumberedLines(int count) {
    std::string content;
    for (int i = 1; i <= count; ++i) content += "line " + std::to_string(i) + "\r\n";
    return content;
}
std::string LinesAsSent(int from, int to) {
    std::string sent;
    // Adding '\0' as a character puts a real NUL byte into the string, as the text file display
    // does after a line.
    for (int i = from; i <= to; ++i) sent += "line " + std::to_string(i) + '\0' + "\r\n";
    return sent;
}
// This beginning is shared by the page prompt and the ENTER prompt, so counting it counts both.
const std::string kOrExitPrompt = " Press (";

TEST_F(ScreenFilesTest, LongTextFilePausesEveryTwentyOneLinesOnAClearedScreen) {
    dir.Write("help.asc", NumberedLines(50));
    // Both answers are queued before the text starts; ENTER at a page prompt means go on. The 50
    // lines make pages of 21, 21 and 8, with a prompt after the first two.
    line->Feed("\r\r");
    ShowTextFile(door, "help.asc", 0, 0);
    const std::string sent = Sent();
    const size_t firstPrompt = sent.find(kOrExitPrompt);
    ASSERT_NE(firstPrompt, std::string::npos);
    EXPECT_EQ(sent.substr(0, firstPrompt).find(kHome + LinesAsSent(1, 21)), 0u);
    EXPECT_EQ(sent.find("line 22"), sent.find(kClear + LinesAsSent(22, 42)) + kClear.size());
    EXPECT_GT(sent.find("line 22"), firstPrompt);
    const size_t secondPrompt = sent.find(kOrExitPrompt, firstPrompt + 1);
    ASSERT_NE(secondPrompt, std::string::npos);
    EXPECT_GT(secondPrompt, sent.find("line 42"));
    EXPECT_LT(secondPrompt, sent.find("line 43"));
    const std::string lastPage = kClear + LinesAsSent(43, 50);
    // The last page ends the stream, so no prompt follows it.
    EXPECT_EQ(sent.substr(sent.size() - lastPage.size()), lastPage);
    EXPECT_EQ(Occurrences(sent, kOrExitPrompt), 2u);
    EXPECT_EQ(Occurrences(sent, kClear), 2u);
    // The third page starts on a cleared screen, and its eight lines leave the cursor in row 9.
    EXPECT_EQ(door.session.screen.cursorRow, 9);
}

TEST_F(ScreenFilesTest, AnsweringEAtThePageStopsTheText) {
    for (const char* answer : {"E", "e"}) {
        SCOPED_TRACE(answer);
        line->ClearSent();
        dir.Write("help.asc", NumberedLines(50));
        line->Feed(answer);
        ShowTextFile(door, "help.asc", 0, 0);
        EXPECT_NE(Sent().find(LinesAsSent(1, 21)), std::string::npos);
        EXPECT_EQ(Sent().find("line 22"), std::string::npos);
        // The screen is cleared when the next page starts, not when the prompt is answered, so
        // after E the last page stays visible.
        EXPECT_EQ(Sent().find(kClear), std::string::npos) << "no page after the last one shown";
        EXPECT_EQ(Occurrences(Sent(), kOrExitPrompt), 1u);
    }
}

TEST_F(ScreenFilesTest, TextFileWaitsForEnterAfterwardsWhenAskedEvenAfterE) {
    dir.Write("help.asc", NumberedLines(30));
    line->Feed("E");
    // The E is there at once for the page prompt, while the ENTER comes at 3000 ms. The clock
    // shows that the final prompt waited for it.
    clock.ScheduleAt(3000, [&] { line->Feed("\r"); });
    ShowTextFile(door, "help.asc", 1, 0);
    EXPECT_EQ(clock.MonotonicMs(), 3000) << "held until ENTER";
    EXPECT_EQ(Occurrences(Sent(), kOrExitPrompt), 2u) << "the page prompt, then the ENTER prompt";
    // "to Exit" belongs to the page prompt. Searching from its last appearance finds the ENTER
    // prompt that must come after it.
    EXPECT_NE(Sent().find(" Press (", Sent().rfind("to Exit")), std::string::npos);
    EXPECT_EQ(Sent().find("line 22"), std::string::npos);
}

struct MovingCase {
    const char* name;
    std::string mark;
    bool moving;
};

TEST_F(ScreenFilesTest, TextFileThatMovesTheCursorGoesOutInOnePiece) {
    // What counts is ESC, a bracket and directly a letter, in either case. With a number between
    // them, as in "up with a count" or "position", the file is still sent line by line.
    const MovingCase cases[] = {{"up", ESC + "[A", true},
                                {"down", ESC + "[B", true},
                                {"forward", ESC + "[C", true},
                                {"back", ESC + "[D", true},
                                {"save cursor", ESC + "[s", true},
                                {"lower-case up", ESC + "[a", true},
                                {"up with a count", ESC + "[2A", false},
                                {"position", ESC + "[5;1H", false},
                                {"no escape", "[A", false}};
    for (const MovingCase& c : cases) {
        SCOPED_TRACE(c.name);
        line->ClearSent();
        door.session.screen.cursorRow = 1;
        dir.Write("anim.asc", "first\r\nsecond" + c.mark + "\r\nthird\r\n");
        ShowTextFile(door, "anim.asc", 0, 0);
        const std::string NUL(1, '\0');
        if (c.moving) {
            // The line ends are left out, even the one after "first", which comes before the mark.
            // So the file is judged as a whole before any of it is sent. A single NUL closes the
            // piece.
            EXPECT_EQ(Sent(), kHome + "firstsecond" + c.mark + "third" + NUL);
            EXPECT_EQ(door.session.screen.cursorRow, 3) << "one row a line";
        } else {
            EXPECT_EQ(Sent(), kHome + "first" + NUL + "\r\nsecond" + c.mark + NUL + "\r\nthird" +
                                  NUL + "\r\n");
            EXPECT_EQ(door.session.screen.cursorRow, 4);
        }
    }
}

TEST_F(ScreenFilesTest, MovingPictureIsMirroredOnTheConsole) {
    // After "abc" the cursor stands in column 4. The missing line end keeps it in row 1, two steps
    // back lead to column 2, and the X replaces the b.
    dir.Write("anim.asc", "abc\r\n" + ESC + "[D" + ESC + "[DX\r\n");
    ShowTextFile(door, "anim.asc", 0, 0);
    EXPECT_EQ(ConsoleRow(1).substr(0, 4), "aXc ");
}

TEST_F(ScreenFilesTest, LocalSessionShowsTheTextOnlyOnTheConsole) {
    // In local mode even the homing sequence stays off the line, yet the text still starts in row
    // 1 of the console.
    door.session.port.localMode = true;
    dir.Write("help.asc", "local\r\n");
    ShowTextFile(door, "help.asc", 0, 0);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(ConsoleRow(1).substr(0, 6), "local ");
}

TEST_F(ScreenFilesTest, HangUpDuringATextFileEndsTheSessionThere) {
    dir.Write("help.asc", "one\r\ntwo\r\nthree\r\n");
    // The 6 bytes after the homing sequence are "one", the NUL and the line end, so the carrier
    // drops exactly between two lines and the second is never sent.
    line->DropCarrierAfter(kHome.size() + 6);
    EXPECT_EQ(RunToEnd([&] { ShowTextFile(door, "help.asc", 0, 0); }), 0);
    EXPECT_EQ(Sent(), kHome + std::string("one\0\r\n", 6));
}

TEST_F(ScreenFilesTest, TextFileThatFailsWhileBeingReadIsAFatalError) {
    // The file opens, so this is not the missing file case with its message and pause. A failing
    // read ends the program and writes the error file.
    EXPECT_EQ(RunToEnd([&] { ShowTextFile(door, "/proc/self/mem", 0, 0); }),
              exitstatus::kRunTimeFailure);
    EXPECT_NE(dir.Read("VARNEL.ERR").find("ERROR #  57 "), std::string::npos);
}

}  // namespace
}  // namespace zorvane
