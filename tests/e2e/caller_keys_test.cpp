// The real binary with a remote caller whose terminal sends its cursor, editing and function
// keys as escape sequences: at the selection prompt none of them is a choice or an echo.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/remote_session.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;

TEST(CallerKeysOfTheBinary, SequencesAtTheSelectionPromptChangeNothing) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::RemoteSession session(dir, test::CallerLine::kSocket);
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", 15s))
        << session.CallerScreenText();
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitForCallerRow(15, "Your Selection:", 10s)) << session.CallerScreenText();
    session.WaitUntil([] { return false; }, 300ms);  // the rest of the screen arrives
    const std::string screen = session.CallerScreenText();
    const size_t sent = session.CallerReceived().size();

    // Delete, PgUp, PgDn, Up, F1, F5, Ctrl-Right; then half a sequence and silence.
    session.CallerTypes("\x1b[3~\x1b[5~\x1b[6~\x1b[A\x1bOP\x1b[15~\x1b[1;5C");
    session.WaitUntil([] { return false; }, 400ms);
    session.CallerTypes("\x1b[");
    session.WaitUntil([] { return false; }, 400ms);
    EXPECT_EQ(session.CallerReceived().size(), sent) << session.CallerReceived().substr(sent);
    EXPECT_EQ(session.CallerScreenText(), screen);

    // The prompt still takes the caller's next key.
    session.CallerTypes("e");
    EXPECT_TRUE(session.WaitUntil(
        [&] {
            return session.CallerReceived().find("Thank you for using", sent) != std::string::npos;
        },
        10s))
        << session.CallerScreenText();
}

}  // namespace
}  // namespace zorvane
