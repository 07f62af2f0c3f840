/*
 * Builds a door on fakes and fills in by hand the screen and time fields that the operations under
 * test read. UseRemoteAnsiCaller then makes the session a remote one and opens the port through
 * OpenLine, after which CountInSent can look through what arrived on the memory line.
 */
#include "support/door_fixture.h"

#include "main/session_handlers.h"
#include "platform/line/caller_descriptors.h"
#include "platform/os/failure.h"

namespace zorvane::test {

DoorTest::DoorTest() : door(Platform{clock, port, console, keyboard, random}) {
    InstallSessionHandlers(door);
    door.session.screen.lineEndText = "\r\n";
    door.session.screen.escapeText = "\x1b";
    door.session.screen.spaceText = " ";
    door.session.screen.backspaceText = "\b";
    door.session.screen.cursorRow = 1;
    door.session.screen.cursorColumn = 1;
    // An hour to play, so the time-limit check lets the operations under test run.
    door.session.account.minutesAtEntry = 60;
    door.session.writeBack.minutesLeft = 60;
}

DoorTest::~DoorTest() {
    ForgetCallerDescriptors();
}

size_t DoorTest::CountInSent(std::string_view text) const {
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping matches count: "aa" stands
    // twice in "aaa".
    for (size_t at = Sent().find(text); at != std::string::npos; at = Sent().find(text, at + 1)) {
        ++n;
    }
    return n;
}

void DoorTest::OpenLine() {
    int16_t answer = 0;
    port.PortOpen(1, answer, 0, 0, 0, 3, 1);
}

void DoorTest::UseRemoteAnsiCaller() {
    DoorSession& s = door.session;
    s.port.localMode = 0;
    s.screen.displayOn = -1;
    s.screen.ansiActive = -1;
    s.screen.graphicsAllowed = -1;
    s.bbs.dropFileKind = dropkind::kGtUser;  // a drop file the exit leaves alone
    OpenLine();
}

int RunToEnd(const std::function<void()>& body) {
    // Only ProgramEnd is turned into a result; another exception passes through to the test.
    try {
        body();
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    }
    return -1;
}

}  // namespace zorvane::test
