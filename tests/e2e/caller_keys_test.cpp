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
    session.WaitUntil([] { return false; }, 1100ms);  // past the bound for a sequence's tail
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

/// The key with Alt, as a terminal sends it: ESC and the key.
std::string Alt(char key) {
    return std::string("\x1b") + key;
}

/// Nothing reaches the caller for `quiet`: the door took no key.
void ExpectNothingSent(test::RemoteSession& session, std::chrono::milliseconds quiet) {
    const size_t sent = session.CallerReceived().size();
    const std::string screen = session.CallerScreenText();
    session.WaitUntil([] { return false; }, quiet);
    EXPECT_EQ(session.CallerReceived().substr(sent), "");
    EXPECT_EQ(session.CallerScreenText(), screen);
}

// Alt with a key, and a key whose tail comes a fifth of a second after its ESC (a slow link):
// neither chooses a game at the selection prompt nor is a pick.
TEST(CallerKeysOfTheBinary, AltKeysAndLateTailsAreNoChoiceAndNoPick) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    test::RemoteSession session(dir, test::CallerLine::kSocket);
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", 15s))
        << session.CallerScreenText();
    session.CallerTypes("n");
    // 45 minutes, or 44 when a minute of the clock turned meanwhile: the keys below take none.
    ASSERT_TRUE(session.WaitForCallerRow(15, "minutes left) Your Selection:", 10s))
        << session.CallerScreenText();
    session.WaitUntil([] { return false; }, 300ms);  // the rest of the screen arrives

    session.CallerTypes(Alt('3'));  // Alt-3
    session.CallerTypes(Alt('5'));  // Alt-5
    ExpectNothingSent(session, 300ms);
    session.CallerTypes("\x1b");
    session.WaitUntil([] { return false; }, 200ms);
    session.CallerTypes("[5~");  // PgUp's tail, late
    ExpectNothingSent(session, 300ms);

    session.CallerTypes("3");
    ASSERT_TRUE(session.WaitForCallerRow(10, "Please enter Pick #1", 10s))
        << session.CallerScreenText();
    session.WaitUntil([] { return false; }, 300ms);
    session.CallerTypes(Alt('7'));
    session.CallerTypes("\x1b");
    session.WaitUntil([] { return false; }, 200ms);
    session.CallerTypes("[6~");
    ExpectNothingSent(session, 300ms);
    session.CallerTypes("4");
    ASSERT_TRUE(session.WaitForCallerRow(11, "Please enter Pick #2", 10s))
        << session.CallerScreenText();
    EXPECT_NE(session.CallerRow(10).find("Pick #1"), std::string::npos);
    EXPECT_NE(session.CallerRow(10).find("4"), std::string::npos) << session.CallerRow(10);
    EXPECT_EQ(session.CallerRow(10).find_first_of("67~"), std::string::npos)
        << session.CallerRow(10);
}

}  // namespace
}  // namespace zorvane
