#include "platform/console/sysop_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/console/local_console.h"
#include "platform/text/cp437.h"
#include "support/ansi_sequences.h"
#include "support/fd_io.h"
#include "support/occurrences.h"
#include "support/scoped_env.h"
#include "support/vterm_screen.h"

namespace zorvane {
namespace {

using test::DescribeVtermDifferences;
using test::ESC;
using test::Occurrences;
using test::ScopedEnv;
using test::WaitReadable;

// A pseudo-terminal whose master side is read all the time, so drawing never blocks on a full
// buffer; Take hands over what the terminal was sent.
class Pty {
  public:
    explicit Pty(int rows = 25, int columns = 80) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0 || pipe(stop_) != 0) {
            ADD_FAILURE() << "no pty";
            return;
        }
        reader_ = std::thread([this] { Read(); });
    }
    ~Pty() {
        if (reader_.joinable()) {
            (void)!write(stop_[1], "x", 1);
            reader_.join();
        }
        for (int fd : {master, slave, stop_[0], stop_[1]}) {
            if (fd >= 0) close(fd);
        }
    }

    // Output reaches the master side a little later; wait until it has been quiet a while.
    std::string Take() {
        std::unique_lock lock(mutex_);
        size_t seen = received_.size();
        for (;;) {
            changed_.wait_for(lock, std::chrono::milliseconds(120),
                              [&] { return received_.size() != seen; });
            if (received_.size() == seen) break;
            seen = received_.size();
        }
        return std::exchange(received_, {});
    }

    void Resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master, TIOCSWINSZ, &size);
    }

    termios SlaveModes() const {
        termios modes{};
        tcgetattr(slave, &modes);
        return modes;
    }

    int master = -1;
    int slave = -1;

  private:
    void Read() {
        char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{master, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) return;
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) return;
            std::lock_guard lock(mutex_);
            received_.append(buffer, static_cast<size_t>(n));
            changed_.notify_all();
        }
    }

    int stop_[2] = {-1, -1};
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string received_;
};

// Keeps the locale variables as they were; each test says which character set it wants.
class SysopTerminalTest : public ::testing::Test {
  protected:
    void SetUp() override { SetLocale("C.UTF-8", "", ""); }
    static void SetLocale(const char* all, const char* ctype, const char* lang) {
        const char* values[] = {all, ctype, lang};
        for (int i = 0; i < 3; ++i) {
            if (*values[i]) {
                setenv(kNames[i], values[i], 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }

    static constexpr const char* kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
    const ScopedEnv kept_[3] = {ScopedEnv(kNames[0]), ScopedEnv(kNames[1]), ScopedEnv(kNames[2])};
};

// A screen with boxes, shading, colours and a cursor in the middle.
ConsoleModel Picture() {
    ConsoleModel model;
    model.Write(ESC + "[1;33;44m\xC9\xCD\xCD\xCD\xBB\r\n\xBA" + ESC + "[0;5;31mWIN" + ESC +
                "[1;33;44m\xBA\r\n\xC8\xCD\xCD\xCD\xBC" + ESC + "[6;10H" + ESC +
                "[0;36m\xB0\xB1\xB2\xDB" + ESC + "[1;37;42m bright " + ESC + "[0m" + ESC +
                "[25;70Hbottom row" + ESC + "[8;70H" + ESC + "[1;30;47mwraps past the edge" + ESC +
                "[10;5H");
    model.Put(12, 1, Cell{0x01, 0x0E});
    return model;
}

TEST_F(SysopTerminalTest, RawModeWhileOpenAndPutBackAfter) {
    Pty pty;
    const termios before = pty.SlaveModes();
    ASSERT_TRUE(before.c_lflag & ICANON);
    {
        SysopTerminal terminal(pty.slave, false);
        const termios raw = pty.SlaveModes();
        EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
        EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | ISTRIP | BRKINT), 0u);
        EXPECT_EQ(raw.c_oflag & OPOST, 0u);
        EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(raw.c_cc[VMIN], 0);
        EXPECT_EQ(raw.c_cc[VTIME], 0);
        EXPECT_EQ(pty.Take(), ESC + "[0m" + ESC + "[2J" + ESC + "[H") << "starts on a clear screen";
    }
    const termios after = pty.SlaveModes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(pty.Take(), ESC + "[0m" + ESC + "[?25h" + ESC + "[25;1H\r\n")
        << "plain colours, cursor shown, prompt below the screen";
}

TEST_F(SysopTerminalTest, DrawShowsTheModelAndThenOnlyWhatChanged) {
    Pty pty;
    SysopTerminal terminal(pty.slave, false);
    ASSERT_TRUE(terminal.Utf8());
    pty.Take();
    ConsoleModel model = Picture();
    terminal.Draw(model);
    const std::string first = pty.Take();
    EXPECT_EQ(DescribeVtermDifferences(first, model, 25, 80), "");
    EXPECT_NE(first.find("╔═══╗"), std::string::npos) << "box characters as UTF-8";

    model.Put(12, 40, Cell{0xB2, 0x1C});
    terminal.Draw(model);
    const std::string second = pty.Take();
    EXPECT_LT(second.size(), 50u) << "one cell, not a screen";
    EXPECT_EQ(Occurrences(second, Cp437ToUtf8(0xB2)), 1u);
    EXPECT_EQ(Occurrences(second, "H"), 2u) << "one move to the cell, one back to the cursor";
    EXPECT_EQ(DescribeVtermDifferences(first + second, model, 25, 80), "");

    terminal.Draw(model);
    EXPECT_EQ(pty.Take(), "") << "nothing changed, nothing sent";
    model.SetCursorVisible(false);
    terminal.Draw(model);
    EXPECT_EQ(pty.Take(), ESC + "[10;5H" + ESC + "[?25l");
}

TEST_F(SysopTerminalTest, RawCp437WhenTheLocaleIsNotUtf8) {
    SetLocale("C", "", "en_US.UTF-8");
    Pty pty;
    SysopTerminal terminal(pty.slave, false);
    EXPECT_FALSE(terminal.Utf8());
    pty.Take();
    ConsoleModel model;
    model.Write(
        "\xC9\xCD"
        "A\xDB");
    model.Put(1, 5, Cell{0x01, 0x07});
    model.Put(1, 6, Cell{0x00, 0x07});
    terminal.Draw(model);
    const std::string out = pty.Take();
    EXPECT_NE(out.find("\xC9\xCD"
                       "A\xDB? "),
              std::string::npos);
    EXPECT_EQ(out.find('\x01'), std::string::npos) << "control-range glyphs are not sent raw";
    EXPECT_EQ(out.find("\xE2\x95"), std::string::npos) << "no UTF-8";
}

TEST_F(SysopTerminalTest, LocaleVariablesDecideUtf8) {
    const struct {
        const char* all;
        const char* ctype;
        const char* lang;
        bool utf8;
    } cases[] = {
        {"", "", "en_US.UTF-8", true},
        {"", "", "C.UTF-8", true},
        {"", "de_DE.utf8", "C", true},
        {"C", "", "en_US.UTF-8", false},
        {"POSIX", "en_US.UTF-8", "", false},
        {"", "", "", false},
        {"", "en_GB.ISO-8859-1", "en_GB.UTF-8", false},
    };
    for (const auto& c : cases) {
        SetLocale(c.all, c.ctype, c.lang);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        {
            SysopTerminal terminal(fds[1], false);  // not a terminal: no modes, still drawn
            EXPECT_EQ(terminal.Utf8(), c.utf8)
                << "LC_ALL=" << c.all << " LC_CTYPE=" << c.ctype << " LANG=" << c.lang;
        }
        close(fds[0]);
        close(fds[1]);
    }
}

TEST_F(SysopTerminalTest, FrameDiffSendsChangedRunsAndTheCursor) {
    ConsoleModel model;
    const SysopTerminal::Frame blank = SysopTerminal::Frame::Of(model);
    EXPECT_EQ(SysopTerminal::RenderFrameDiff(&blank, model, true, 25, 80), "");

    const std::string full = SysopTerminal::RenderFrameDiff(nullptr, model, true, 25, 80);
    EXPECT_EQ(full.substr(0, 14), ESC + "[?25l" + ESC + "[0m" + ESC + "[2J");
    EXPECT_EQ(Occurrences(full, " "), 2000u) << "every cell is drawn";
    EXPECT_EQ(Occurrences(full, ESC + "[0;37;40m"), 1u) << "colours change only where they differ";

    model.Put(3, 7, Cell{'Q', 0x9E});
    EXPECT_EQ(
        SysopTerminal::RenderFrameDiff(&blank, model, true, 25, 80),
        ESC + "[?25l" + ESC + "[3;7H" + ESC + "[0;1;5;33;44mQ" + ESC + "[1;1H" + ESC + "[?25h");

    ConsoleModel run;
    run.Write(ESC + "[5;10Habc" + ESC + "[5;20Hd" + ESC + "[1;1H");
    const std::string runs = SysopTerminal::RenderFrameDiff(&blank, run, true, 25, 80);
    EXPECT_NE(runs.find(ESC + "[5;10H" + ESC + "[0;37;40mabc" + ESC + "[5;20Hd"),
              std::string::npos);

    ConsoleModel moved;
    moved.SetCursor(4, 9);
    EXPECT_EQ(SysopTerminal::RenderFrameDiff(&blank, moved, true, 25, 80), ESC + "[4;9H");
}

TEST_F(SysopTerminalTest, FrameDiffLeavesOutWhatDoesNotFit) {
    ConsoleModel model;
    const SysopTerminal::Frame blank = SysopTerminal::Frame::Of(model);
    model.Put(12, 5, Cell{'a', 0x07});
    model.Put(5, 50, Cell{'b', 0x07});
    model.Put(5, 5, Cell{'c', 0x07});
    model.SetCursor(20, 60);
    EXPECT_EQ(SysopTerminal::RenderFrameDiff(&blank, model, true, 10, 40),
              ESC + "[?25l" + ESC + "[5;5H" + ESC + "[0;37;40mc" + ESC + "[10;40H" + ESC + "[?25h");
    EXPECT_EQ(SysopTerminal::RenderFrameDiff(nullptr, model, true, 0, 80), "");
}

TEST_F(SysopTerminalTest, SmallTerminalGetsTheTopLeftAndAResizeRedrawsAll) {
    Pty pty(10, 40);
    SysopTerminal terminal(pty.slave, false);
    pty.Take();
    ConsoleModel model = Picture();
    model.SetCursor(5, 5);
    terminal.Draw(model);
    EXPECT_EQ(DescribeVtermDifferences(pty.Take(), model, 10, 40), "");

    pty.Resize(25, 80);
    terminal.Draw(model);
    EXPECT_EQ(DescribeVtermDifferences(pty.Take(), model, 25, 80), "")
        << "the new size gets a full drawing";
}

TEST_F(SysopTerminalTest, ReadAvailableReturnsRawKeysWithoutWaiting) {
    Pty pty;
    SysopTerminal terminal(pty.slave, false);
    EXPECT_EQ(terminal.ReadAvailable(), "");
    ASSERT_EQ(write(pty.master, "ab\r\x03\x13", 5), 5);
    std::string keys;
    for (int tries = 0; tries < 20 && keys.size() < 5; ++tries) {
        WaitReadable(pty.slave, 100);
        keys += terminal.ReadAvailable();
    }
    EXPECT_EQ(keys, "ab\r\x03\x13") << "CR, Ctrl-C and Ctrl-S arrive as keys";
    EXPECT_EQ(pty.Take(), ESC + "[0m" + ESC + "[2J" + ESC + "[H") << "and are not echoed";
}

TEST_F(SysopTerminalTest, SuspendGivesTheShellNormalModesAndResumeRedraws) {
    Pty pty;
    const termios before = pty.SlaveModes();
    SysopTerminal terminal(pty.slave, false);
    const ConsoleModel model = Picture();
    terminal.Draw(model);
    pty.Take();

    terminal.Suspend();
    EXPECT_EQ(pty.SlaveModes().c_lflag, before.c_lflag);
    EXPECT_EQ(pty.Take(), ESC + "[0m" + ESC + "[?25h" + ESC + "[2J" + ESC + "[H");
    terminal.Draw(model);
    terminal.Bell();
    EXPECT_EQ(pty.Take(), "") << "nothing drawn over the shell";

    terminal.Resume();
    EXPECT_EQ(pty.SlaveModes().c_lflag & (ECHO | ICANON), 0u);
    terminal.Draw(model);
    EXPECT_EQ(DescribeVtermDifferences(pty.Take(), model, 25, 80), "") << "everything again";
    terminal.Bell();
    EXPECT_EQ(pty.Take(), "\a");
}

TEST_F(SysopTerminalTest, OpenControllingRefusesTheCallersLine) {
    Pty controlling;
    Pty other;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A new session whose controlling terminal is `controlling`.
        if (setsid() < 0 || ioctl(controlling.slave, TIOCSCTTY, 0) < 0) _exit(100);
        int failures = 0;
        if (SysopTerminal::OpenControlling({pipeFds[1], controlling.slave})) failures |= 1;
        if (!SysopTerminal::OpenControlling({pipeFds[1], other.slave})) failures |= 2;
        if (!SysopTerminal::OpenControlling({})) failures |= 4;
        const int devTty = open("/dev/tty", O_RDWR | O_NOCTTY);
        if (SysopTerminal::OpenControlling({devTty})) failures |= 8;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeFds[0]);
    close(pipeFds[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: took the caller's line, 2: refused another line, "
                                         "4: refused with no caller, 8: missed /dev/tty itself";
}

TEST_F(SysopTerminalTest, ConsolePresentDrawsAndRingsOnce) {
    Pty pty;
    SysopTerminal terminal(pty.slave, false);
    pty.Take();
    LocalConsole console(&terminal);
    EXPECT_FALSE(console.Headless());
    console.Write(ESC + "[1;32mWinner!\a\a\a" + ESC + "[3;1H");
    console.Present();
    const std::string out = pty.Take();
    EXPECT_EQ(Occurrences(out, "\a"), 1u);
    EXPECT_EQ(DescribeVtermDifferences(out, console.Model(), 25, 80), "");

    console.Present();
    EXPECT_EQ(pty.Take(), "") << "no change, no bell";
    console.Redraw();
    const std::string again = pty.Take();
    EXPECT_EQ(DescribeVtermDifferences(again, console.Model(), 25, 80), "");
    EXPECT_EQ(Occurrences(again, "\a"), 0u);
}

TEST_F(SysopTerminalTest, SwitchedOffConsoleShowsBlankAndComesBackWhole) {
    Pty pty;
    SysopTerminal terminal(pty.slave, false);
    pty.Take();
    LocalConsole console(&terminal);
    console.Write(ESC + "[1;33mBefore" + ESC + "[5;1H");
    console.Present();
    const std::string shown = pty.Take();

    console.SetShown(false);
    console.Present();
    const std::string blanked = pty.Take();
    ConsoleModel blank;
    blank.SetAttribute(0x07);
    blank.ClearWindow();
    blank.SetCursorVisible(false);
    EXPECT_EQ(DescribeVtermDifferences(shown + blanked, blank, 25, 80), "");
    console.Write(ESC + "[1;36mWhile off\a");
    console.Present();
    EXPECT_EQ(pty.Take(), "") << "nothing drawn, no bell";
    EXPECT_EQ(console.Model().RowText(5).substr(0, 9), "While off") << "the model mirrors on";

    console.SetShown(true);
    console.Present();
    const std::string back = pty.Take();
    EXPECT_EQ(DescribeVtermDifferences(back, console.Model(), 25, 80), "")
        << "drawn whole, from nothing";
    EXPECT_EQ(Occurrences(back, "\a"), 0u);
}

TEST_F(SysopTerminalTest, HeadlessConsoleKeepsTheModel) {
    LocalConsole console;
    EXPECT_TRUE(console.Headless());
    console.Write("quiet\a");
    console.Present();
    console.Redraw();
    EXPECT_EQ(console.Model().RowText(1).substr(0, 5), "quiet");
    EXPECT_EQ(console.Model().TakeBells(), 1) << "nobody took the bell";
}

}  // namespace
}  // namespace zorvane
