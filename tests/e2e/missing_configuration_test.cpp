// The real binary on a pseudo-terminal, as a SysOp runs it by hand, with a configuration file
// that does not exist: the banner, the message, one log line, and the terminal put back.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "platform/os/exit_status.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;

// Both tests start the door in a fresh temporary directory, naming a configuration file they never
// put there, and wait for its exit before reading VARNEL.ERR back through LogLines. The first
// checks screen, exit status, terminal mode and the form of the single record; the second seeds
// the log before the start, so two records in order prove appending.
std::vector<std::string> LogLines(const std::string& log) {
    std::vector<std::string> lines;
    size_t start = 0;
    // For "a\r\nb\r\n" start moves 0, 3, 6 and ends at the size; an unterminated tail is not
    // returned and fails the check below, while an empty log passes with no lines.
    for (size_t end = log.find("\r\n"); end != std::string::npos; end = log.find("\r\n", start)) {
        lines.push_back(log.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, log.size()) << "every log line ends with CR LF";
    return lines;
}

TEST(MissingConfiguration, ShowsBannerLogsOneLineAndRestoresTerminal) {
    TempDir dir;
    test::PtySession session(ZORVANE_BINARY, {"NOSUCH.CFG"}, dir.path());

    ASSERT_TRUE(session.WaitForRowContaining(20, "File not found  Aborting.......", 5s))
        << session.Row(20);
    EXPECT_EQ(session.Row(20).find("File not found"), 19u) << "message starts in column 20";
    int bannerCells = 0;
    for (int row = 8; row <= 15; ++row) {
        const std::string text = session.Row(row);
        for (char ch : text) bannerCells += ch == '#';
        // An all-blank row gives npos, which passes as the largest size_t; the cell count below
        // catches a missing banner.
        EXPECT_EQ(text.find_first_not_of(' ') >= 19, true) << "banner starts at column 20";
    }
    EXPECT_GT(bannerCells, 60) << "the ERROR! banner is drawn in # characters";

    EXPECT_EQ(session.WaitForExit(10s), exitstatus::kConfiguration);
    EXPECT_TRUE(session.TerminalInNormalMode());

    const auto lines = LogLines(dir.Read("VARNEL.ERR"));
    // Fatal, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    const std::regex form(
        R"(Varnel: ERROR #  53  in Line 10  ON \d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(lines[0], form)) << lines[0];
}

TEST(MissingConfiguration, SecondRunAppendsAfterTheFirst) {
    TempDir dir;
    dir.Write("VARNEL.ERR", "Varnel: ERROR #  62  in Line 10  ON 12-21-2026 AT 01:52:07\r\n");
    test::PtySession session(ZORVANE_BINARY, {"missing.cfg"}, dir.path());
    session.Type("x");  // a local key cuts the banner's wait short
    EXPECT_EQ(session.WaitForExit(10s), exitstatus::kConfiguration);
    const auto lines = LogLines(dir.Read("VARNEL.ERR"));
    ASSERT_EQ(lines.size(), 2u);
    // The numbers 62 and 53 differ, so they show which record came first.
    EXPECT_NE(lines[0].find("#  62 "), std::string::npos);
    EXPECT_NE(lines[1].find("#  53 "), std::string::npos);
}

}  // namespace
}  // namespace zorvane
