#pragma once
// A remote ANSI caller in a scratch directory that holds small screen files, with game settings
// of our own: the plays, draws and claims of the game tests run on it.
#include <string>
#include <string_view>

#include "support/door_fixture.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane::test {

class GameTest : public DoorTest {
  protected:
    void SetUp() override {
        UseRemoteAnsiCaller();
        dir.Write("gameplay.ans", "\x1b[20;1HGAMEPLAY ANS");
        dir.Write("gameplay.asc", "\x1b[20;1HGAMEPLAY ASC");
        dir.Write("NoTime.Ans", "\x1b[10;1HNO TIME ANS");
        dir.Write("Notime.Asc", "\x1b[10;1HNO TIME ASC");
        DoorSession& s = door.session;
        s.account.userName = "Jane Doe";
        s.account.firstName = "Jane";
        s.account.minutesAtEntry = s.writeBack.minutesLeft = 30;
        door.ChargePerTry = 2;
        door.NearMatchPrize = 5;
        door.PrizeText = {"A Mug", "^Gold^ Trophy", "A Bike"};
        door.WinnerLogPath = dir.PathOf("winners.txt");
    }

    /// The random source hands out these digits in order.
    void PushDigits(std::string_view digits) {
        for (char d : digits) random.Push(static_cast<uint32_t>(d - '0'));
    }
    /// The characters of a console row from `col`, `length` of them.
    std::string Chars(int row, int col, int length) const {
        return ConsoleRow(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(length));
    }
    /// How often `text` went to the caller.
    size_t SentCount(std::string_view text) const {
        size_t count = 0;
        for (size_t at = Sent().find(text); at != std::string::npos; at = Sent().find(text, at + 1))
            ++count;
        return count;
    }

    TempDir dir;
    ScopedWorkingDirectory inDir{dir.path()};
};

}  // namespace zorvane::test
