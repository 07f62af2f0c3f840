#pragma once
// The main module's screens on fakes: a remote ANSI caller in a scratch directory (where the
// screen files, prize-status files, lock-out list and error log live), keys the caller types
// at set times while the door waits, and the caller's screen read back.
#include <string>
#include <string_view>

#include "platform/console/console_model.h"
#include "support/caller_screen.h"
#include "support/door_fixture.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane::test {

class MainScreenTest : public DoorTest {
  protected:
    MainScreenTest() {
        UseRemoteAnsiCaller();
        DoorSession& s = door.session;
        s.bbs.doorName = "Zorvane ";
        s.bbs.doorVersion = "1.10";
        s.bbs.bbsName = "The Board";
        s.account.userName = "Sam Smith";
        s.writeBack.minutesLeft = 30;
        s.account.minutesAtEntry = 30;
        door.recallArmed = true;
        door.ChargePerTry = 2;
        door.NearMatchPrize = 5;
        door.PrizeText = {"A radio", "A bicycle", "A car"};
    }

    /// The caller types each of `keys` in turn, ten seconds apart from now on: the door takes
    /// one at each of its waits.
    void CallerTypes(std::initializer_list<std::string_view> keys) {
        int64_t at = clock.MonotonicMs();
        for (std::string_view key : keys) {
            at += 10000;
            clock.ScheduleAt(at, [this, k = std::string(key)] { line->Feed(k); });
        }
    }

    /// The caller's screen: everything sent so far, through a terminal model.
    ConsoleModel CallerScreen() const {
        ConsoleModel screen;
        screen.Write(Sent());
        return screen;
    }
    std::string CallerRow(int row) const { return CallerScreen().RowText(row); }

    /// How often `text` was sent to the caller.
    size_t TimesSent(std::string_view text) const {
        size_t count = 0;
        for (size_t at = Sent().find(text); at != std::string::npos;
             at = Sent().find(text, at + text.size())) {
            ++count;
        }
        return count;
    }

    TempDir dir;
    ScopedWorkingDirectory inDir{dir.path()};
};

}  // namespace zorvane::test
