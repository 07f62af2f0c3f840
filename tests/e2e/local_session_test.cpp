// The real binary started by hand as a SysOp does: `zorvane LOCAL` on a terminal asks which
// configuration to use, asks again for a file that is not there, and ends the session with
// the terminal put back.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;

std::string SampleFile(const std::string& name) {
    std::ifstream in(std::string(ZORVANE_SAMPLES) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool AnyRowContains(const test::PtySession& session, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
        if (session.Row(row).find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(LocalSession, AsksForTheConfigurationUntilItExistsAndReturnsToDos) {
    TempDir dir;
    dir.Write("zorvane.cfg", SampleFile("zorvane.cfg"));
    test::PtySession session(ZORVANE_BINARY, {"LOCAL"}, dir.path());

    ASSERT_TRUE(session.WaitForRowContaining(1, "Configuration to use:", 5s)) << session.Row(1);
    EXPECT_EQ(session.Row(1).find("Configuration to use:"), 0u);

    session.Type("nosuch.cfg\r");
    ASSERT_TRUE(session.WaitForRowContaining(2, "File not found", 5s)) << session.Row(2);
    ASSERT_TRUE(session.WaitForRowContaining(1, "Configuration to use: ", 5s));
    EXPECT_EQ(session.Row(1).find("nosuch"), std::string::npos)
        << "the prompt line is written afresh: " << session.Row(1);

    session.Type("zorvane.cfg\r");
    EXPECT_EQ(session.WaitForExit(10s), 0);
    EXPECT_TRUE(AnyRowContains(session, "Returning you to DOS"));
    EXPECT_TRUE(session.TerminalInNormalMode());
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
}

}  // namespace
}  // namespace zorvane
