// The game settings read from real configuration files, the local prompt for the configuration,
// and the prize-status files big-3.dat, big-4.dat and big-5.dat.
#include "game/game_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "door/start_door.h"
#include "platform/os/failure.h"
#include "support/door_fixture.h"
#include "support/failure_number.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

// Runs ReadGameSettings and LoadPrizeStatus on real files in a scratch directory and compares the
// door's fields, or the number of the RuntimeFailure raised, with what those files should give.
// Settings arrive by two routes: OpenConfiguration leaves an open stream behind the door lines and
// ReadGameSettings goes on from there, or the command line LOCAL brings up a prompt that takes a
// file name from the keyboard. Keystrokes and files must be in place before the call. The
// prize-status tests bypass both routes and fill PrizeText themselves, because LoadPrizeStatus
// works on texts that are already set.
constexpr const char* kConfigurationHead = "door.sys\r\nThe Board\r\nSam\r\nSysop\r\n";
// Expected in PrizeText where the configuration says NONE. The carets are part of the stored text,
// so the comparisons need them.
constexpr const char* kNoPrize = "^No Prize^";

// Door lines, then the six game lines given.
std::string Configuration(const std::string& gameLines) {
    return kConfigurationHead + gameLines;
}

// The quotes keep the comma inside the second prize; without them the line would give two items
// and push every later one along by one. The braces are ordinary characters and stay in the text.
const std::string kUsualGameLines =
    "2\r\n5\r\n1000 minutes\r\n\"A T-shirt, size L\"\r\n{A free year}\r\nc:\\door\\winners.txt\r\n";

class GameSettingsTest : public test::DoorTest {
  protected:
    // Opens the configuration as start-up does: the stream stands after the four door lines.
    void OpenConfiguration(const std::string& content) {
        dir.Write("zorvane.cfg", content);
        // The bare name works because inDir has made the scratch directory the current one. The
        // open stream stays in door.config for ReadGameSettings to use up.
        ReadDoorConfiguration(door, "zorvane.cfg");
    }

    // The failure ReadGameSettings raises; fails the test when it raises none.
    RuntimeFailure ReadFailure() {
        try {
            ReadGameSettings(door);
        } catch (const RuntimeFailure& failure) {
            // Returned by value, so a test can look at number, location and detail after the
            // handler has ended.
            return failure;
        }
        // ADD_FAILURE rather than FAIL, since FAIL returns without a value and this function must
        // return one. The 0 that follows matches none of the numbers the callers expect (6, 52 and
        // 62).
        ADD_FAILURE() << "ReadGameSettings raised nothing";
        return RuntimeFailure(0);
    }

    // Must be declared before inDir, whose initialiser uses its path. Members are destroyed in
    // reverse order, so inDir goes first, while the directory object still exists.
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

TEST_F(GameSettingsTest, ReadsTheSixGameLinesAndClosesTheStream) {
    OpenConfiguration(Configuration(kUsualGameLines));
    ReadGameSettings(door);
    EXPECT_EQ(door.ChargePerTry, 2);
    EXPECT_EQ(door.NearMatchPrize, 5);
    EXPECT_EQ(door.PrizeText[0], "1000 minutes");
    // The enclosing quotes are stripped and the comma between them does not split the item.
    EXPECT_EQ(door.PrizeText[1], "A T-shirt, size L");
    EXPECT_EQ(door.PrizeText[2], "{A free year}");
    EXPECT_EQ(door.WinnerLogPath, "c:\\door\\winners.txt");
    EXPECT_FALSE(door.config.has_value()) << "the configuration file is closed";
}

TEST_F(GameSettingsTest, NegativeChargeAndPrizeBecomeZero) {
    // Both values fit in 16 bits, so they are raised to 0 instead of failing as an overflow,
    // unlike -32769 further down.
    OpenConfiguration(Configuration("-5\r\n-1\r\na\r\nb\r\nc\r\nwin.txt\r\n"));
    ReadGameSettings(door);
    EXPECT_EQ(door.ChargePerTry, 0);
    EXPECT_EQ(door.NearMatchPrize, 0);
}

// A word where a number belongs keeps the classic reading (0) and is named in zorvane.log;
// a number line that holds a number, with text after it or not, is not.
TEST_F(GameSettingsTest, AWordWhereANumberBelongsReadsAsZeroAndIsLogged) {
    OpenConfiguration(Configuration("two\r\n5 minutes\r\na\r\nb\r\nc\r\nwin.txt\r\n"));
    ReadGameSettings(door);
    EXPECT_EQ(door.ChargePerTry, 0);
    EXPECT_EQ(door.NearMatchPrize, 5);
    const std::string warning =
        "warning: configuration line 5 (the minutes a try costs) holds no number: \"two\" is "
        "read as 0";
    ASSERT_EQ(door.sysopNotes.size(), 1u);
    EXPECT_EQ(door.sysopNotes[0], warning);
    const std::string log = dir.Read("zorvane.log");
    EXPECT_NE(log.find("node 0: " + warning + "\n"), std::string::npos) << log;
}

TEST_F(GameSettingsTest, NumberLinesWithNoNumberAtAllAreEachNamed) {
    // "-" and an empty line hold no number either; ".5" and "+3" do.
    OpenConfiguration(Configuration("-\r\n\r\na\r\nb\r\nc\r\nwin.txt\r\n"));
    ReadGameSettings(door);
    ASSERT_EQ(door.sysopNotes.size(), 2u);
    EXPECT_NE(door.sysopNotes[0].find("line 5 (the minutes a try costs) holds no number: \"-\""),
              std::string::npos);
    EXPECT_NE(
        door.sysopNotes[1].find("line 6 (the minutes a NearMatch wins) holds no number: \"\""),
        std::string::npos);
    // The same door is read twice in this test; the two notes of the first round must go before
    // the check for an empty list means anything.
    door.sysopNotes.clear();
    OpenConfiguration(Configuration(".5\r\n+3\r\na\r\nb\r\nc\r\nwin.txt\r\n"));
    ReadGameSettings(door);
    EXPECT_TRUE(door.sysopNotes.empty());
}

// A configuration of only its door lines: the failure names the file.
TEST_F(GameSettingsTest, AConfigurationWithoutGameLinesIsNamedInTheFailure) {
    OpenConfiguration(kConfigurationHead);
    const RuntimeFailure failure = ReadFailure();
    EXPECT_EQ(failure.number, 62);
    // rfind with position 0 can match at the very start alone, so this tests for a prefix.
    EXPECT_EQ(failure.detail.rfind("zorvane.cfg: ", 0), 0u) << failure.detail;
}

TEST_F(GameSettingsTest, NumbersWithTextAfterThemAndBlanksBefore) {
    OpenConfiguration(Configuration("  3 minutes a try\r\n10\r\na\r\nb\r\nc\r\nwin.txt\r\n"));
    ReadGameSettings(door);
    EXPECT_EQ(door.ChargePerTry, 3);
    EXPECT_EQ(door.NearMatchPrize, 10);
}

TEST_F(GameSettingsTest, NoneInAnyCaseIsNoPrize) {
    OpenConfiguration(Configuration("1\r\n1\r\nNONE\r\nnone\r\n   NoNe\r\nwin.txt\r\n"));
    ReadGameSettings(door);
    EXPECT_EQ(door.PrizeText[0], kNoPrize);
    EXPECT_EQ(door.PrizeText[1], kNoPrize);
    EXPECT_EQ(door.PrizeText[2], kNoPrize);
}

// NONE has to be the whole item, not its beginning. The comparison comes after an unquoted item
// has lost its trailing blanks, which is why the third line still counts as no prize.
TEST_F(GameSettingsTest, LongerTextsThatBeginWithNoneStay) {
    OpenConfiguration(Configuration("1\r\n1\r\nNONE yet\r\nNone!\r\nnone   \r\nwin.txt\r\n"));
    ReadGameSettings(door);
    EXPECT_EQ(door.PrizeText[0], "NONE yet");
    EXPECT_EQ(door.PrizeText[1], "None!");
    EXPECT_EQ(door.PrizeText[2], kNoPrize) << "trailing blanks of an unquoted item are dropped";
}

TEST_F(GameSettingsTest, QuotedTextKeepsItsBlanksSoAQuotedBlankNoneStays) {
    // Quotes protect blanks, not the word: " NoNe" keeps its leading blank and so differs from
    // NONE, while "NONE" equals it once the quotes are off and becomes no prize.
    OpenConfiguration(
        Configuration("1\r\n1\r\n\" NoNe\"\r\n\"NONE\"\r\n\"10 minutes  \"\r\nw\r\n"));
    ReadGameSettings(door);
    EXPECT_EQ(door.PrizeText[0], " NoNe");
    EXPECT_EQ(door.PrizeText[1], kNoPrize);
    EXPECT_EQ(door.PrizeText[2], "10 minutes  ");
}

TEST_F(GameSettingsTest, UnquotedTrailingBlanksAreDropped) {
    OpenConfiguration(Configuration("1\r\n1\r\n10 minutes  \r\nb\r\nc\r\nwin.txt   \r\n"));
    ReadGameSettings(door);
    EXPECT_EQ(door.PrizeText[0], "10 minutes");
    EXPECT_EQ(door.WinnerLogPath, "win.txt");
}

TEST_F(GameSettingsTest, PrizeTextWithAnUnquotedCommaSpillsIntoTheNextItem) {
    // Items are counted, not lines. The comma makes seven items out of six lines: 1, 1, "10
    // minutes", "or cash", "A mug", "winners.txt" and "unused". The first six fill the settings,
    // so the winner log takes the line meant for the third prize and the last line is left over.
    OpenConfiguration(
        Configuration("1\r\n1\r\n10 minutes, or cash\r\nA mug\r\nwinners.txt\r\nunused\r\n"));
    ReadGameSettings(door);
    EXPECT_EQ(door.PrizeText[0], "10 minutes");
    EXPECT_EQ(door.PrizeText[1], "or cash");
    EXPECT_EQ(door.PrizeText[2], "A mug");
    EXPECT_EQ(door.WinnerLogPath, "winners.txt");
}

TEST_F(GameSettingsTest, LinesAfterTheSixAreNotRead) {
    // 99999 is beyond the 16-bit range and the quote has no end, yet neither line matters, since
    // reading stops after the sixth item.
    OpenConfiguration(Configuration(kUsualGameLines + "99999\r\n\"unclosed\r\n"));
    ReadGameSettings(door);
    EXPECT_EQ(door.WinnerLogPath, "c:\\door\\winners.txt");
}

TEST_F(GameSettingsTest, LastLineWithoutALineEndCounts) {
    OpenConfiguration(Configuration("1\r\n2\r\na\r\nb\r\nc\r\nwin.txt"));
    ReadGameSettings(door);
    EXPECT_EQ(door.WinnerLogPath, "win.txt");
}

TEST_F(GameSettingsTest, ShortFileIsInputPastEndAtLocationZero) {
    // Five items where six are needed: the end of the file is met at the winner log path.
    OpenConfiguration(Configuration("1\r\n2\r\na\r\nb\r\nc\r\n"));
    const RuntimeFailure failure = ReadFailure();
    EXPECT_EQ(failure.number, 62);
    EXPECT_EQ(failure.location, 0);
    // The stream is closed on the failing path too, not just after a complete read.
    EXPECT_FALSE(door.config.has_value());
}

TEST_F(GameSettingsTest, ConfigurationWithoutGameLinesIsInputPastEnd) {
    OpenConfiguration(kConfigurationHead);
    EXPECT_EQ(test::FailureNumber([&] { ReadGameSettings(door); }), 62);
}

TEST_F(GameSettingsTest, ChargeOutOfRangeIsOverflow) {
    // One above 32767, the highest 16-bit value.
    OpenConfiguration(Configuration("32768\r\n1\r\na\r\nb\r\nc\r\nw\r\n"));
    const RuntimeFailure failure = ReadFailure();
    EXPECT_EQ(failure.number, 6);
    EXPECT_EQ(failure.location, 0);
}

TEST_F(GameSettingsTest, NearMatchPrizeBelowTheRangeIsOverflow) {
    // One below -32768, the lowest 16-bit value. The range is checked before negative numbers
    // become 0; in the other order this line would read as 0 and raise nothing.
    OpenConfiguration(Configuration("1\r\n-32769\r\na\r\nb\r\nc\r\nw\r\n"));
    EXPECT_EQ(test::FailureNumber([&] { ReadGameSettings(door); }), 6);
}

TEST_F(GameSettingsTest, NoStreamOpenIsBadFileNameAtLocationZero) {
    door.commandLine = "zorvane.cfg LOCAL";  // a local call, but not exactly LOCAL: no prompt
    const RuntimeFailure failure = ReadFailure();
    EXPECT_EQ(failure.number, 52);
    EXPECT_EQ(failure.location, 0);
    EXPECT_EQ(ConsoleRow(1).find("Configuration"), std::string::npos) << "no prompt";
}

TEST_F(GameSettingsTest, LocalWithASwitchGetsNoPromptEither) {
    door.commandLine = "LOCAL /FD";
    // The keystrokes and a valid file are ready, so if a prompt did appear the read would succeed
    // and the expected 52 would not come.
    keyboard.Type("zorvane.cfg\r");
    dir.Write("zorvane.cfg", Configuration(kUsualGameLines));
    EXPECT_EQ(test::FailureNumber([&] { ReadGameSettings(door); }), 52);
    EXPECT_EQ(ConsoleRow(1).find("Configuration"), std::string::npos) << "no prompt";
}

TEST_F(GameSettingsTest, ReadingStartsWhereStartUpLeftTheStream) {
    // A GTUSER.BBS drop file: start-up took two more lines (port and node) before the game's.
    OpenConfiguration("c:\\gt\\gtuser.bbs\r\nThe Board\r\nSam\r\nSysop\r\n2\r\n1\r\n" +
                      kUsualGameLines);
    // The index of the next line, counted from 0: six lines are taken, so 6 is the first game
    // line. From index 4 the charge would still read as 2, but the NearMatch prize would be 1
    // instead of 5 and the log path would be the T-shirt text.
    door.config->next = 6;
    ReadGameSettings(door);
    EXPECT_EQ(door.ChargePerTry, 2);
    EXPECT_EQ(door.NearMatchPrize, 5);
    EXPECT_EQ(door.WinnerLogPath, "c:\\door\\winners.txt");
}

// A local call: the SysOp types the configuration's name on the local keyboard.
class LocalPromptTest : public GameSettingsTest {
  protected:
    // The prompt depends on the command line being LOCAL and nothing else once trimmed and
    // upper-cased. Setting it in the constructor lets a test body still replace it before the
    // read.
    LocalPromptTest() {
        DoorSession& s = door.session;
        s.port.localMode = true;
        s.screen.displayOn = true;
        s.screen.ansiActive = true;
        s.screen.graphicsAllowed = true;
        s.account.minutesAtEntry = 999;
        s.port.connectSpeed = "LOCAL";
        door.commandLine = "LOCAL";
    }
};

TEST_F(LocalPromptTest, AsksForTheFileAndSkipsItsFourDoorLines) {
    dir.Write("mine.cfg", "door.sys\r\nThe Board\r\nSam\r\nSysop\r\n" + kUsualGameLines);
    keyboard.Type("mine.cfg\r");
    ReadGameSettings(door);
    // The prompt has 21 characters and the name 8, so 51 blanks fill the row to its 80 columns.
    EXPECT_EQ(ConsoleRow(1), "Configuration to use:mine.cfg" + std::string(51, ' '));
    EXPECT_EQ(door.ChargePerTry, 2);
    EXPECT_EQ(door.NearMatchPrize, 5);
    EXPECT_EQ(door.PrizeText[0], "1000 minutes");
    EXPECT_EQ(door.WinnerLogPath, "c:\\door\\winners.txt");
    EXPECT_FALSE(door.config.has_value());
    EXPECT_TRUE(Sent().empty()) << "nothing goes to a caller";
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(LocalPromptTest, GtuserDropFileSkipsSixLines) {
    // The drop file is recognised in spite of mixed case and surrounding blanks. 77 and 88 mark
    // the two extra door lines: if just four lines were skipped, the charge would be 77, as in the
    // next test.
    dir.Write("gt.cfg", " c:\\gt\\GtUser.Bbs  \r\nThe Board\r\nSam\r\nSysop\r\n77\r\n88\r\n" +
                            kUsualGameLines);
    keyboard.Type("gt.cfg\r");
    ReadGameSettings(door);
    EXPECT_EQ(door.ChargePerTry, 2) << "the game lines start at line 7";
    EXPECT_EQ(door.NearMatchPrize, 5);
    EXPECT_EQ(door.PrizeText[2], "{A free year}");
    EXPECT_EQ(door.WinnerLogPath, "c:\\door\\winners.txt");
}

TEST_F(LocalPromptTest, OtherDropFileSkipsFourLines) {
    dir.Write("pcb.cfg", "c:\\pcb\\pcboard.sys\r\nThe Board\r\nSam\r\nSysop\r\n77\r\n88\r\n" +
                             kUsualGameLines);
    keyboard.Type("pcb.cfg\r");
    ReadGameSettings(door);
    EXPECT_EQ(door.ChargePerTry, 77) << "the game lines start at line 5";
    EXPECT_EQ(door.NearMatchPrize, 88);
    // After 77 and 88 are used as the two numbers, the third item is a prize text, so the usual
    // charge line "2" lands here as a string.
    EXPECT_EQ(door.PrizeText[0], "2");
}

TEST_F(LocalPromptTest, CommandLineIsUpperCasedAndTrimmed) {
    door.commandLine = "  local  ";
    dir.Write("mine.cfg", Configuration(kUsualGameLines));
    keyboard.Type("mine.cfg\r");
    ReadGameSettings(door);
    EXPECT_EQ(door.ChargePerTry, 2);
}

TEST_F(LocalPromptTest, WrongNameBeepsSaysFileNotFoundAndAsksAgain) {
    dir.Write("zorvane.cfg", Configuration(kUsualGameLines));
    keyboard.Type("a-much-longer-missing-name.cfg\r");
    keyboard.Type("nothing-here\r");
    keyboard.Type("  ZORVANE.CFG \r");  // found regardless of case, blanks trimmed
    // Discards bells rung earlier, so the count taken after the read covers the prompt alone.
    console.Model().TakeBells();
    ReadGameSettings(door);
    EXPECT_EQ(console.Model().TakeBells(), 2) << "one beep per wrong name";
    EXPECT_EQ(ConsoleRow(2).substr(0, 14), "File not found");
    EXPECT_EQ(ConsoleRow(1).substr(0, 21), "Configuration to use:");
    // "missing" fills characters 15 to 21 of the first name. The later answers are 12 and 14
    // characters long, too short to cover it, so it would still show if the old answer were not
    // blanked out.
    EXPECT_EQ(ConsoleRow(1).find("missing"), std::string::npos)
        << "the prompt line is rewritten in place: " << ConsoleRow(1);
    EXPECT_NE(ConsoleRow(1).find("ZORVANE.CFG"), std::string::npos) << ConsoleRow(1);
    EXPECT_EQ(door.ChargePerTry, 2);
    EXPECT_EQ(door.WinnerLogPath, "c:\\door\\winners.txt");
}

TEST_F(LocalPromptTest, DirectoryOrEmptyNameIsNotAFile) {
    // Writing this path also creates the directory configs, which the first answer names. That
    // answer and the empty one each cost a beep before the third is accepted.
    dir.Write("configs/zorvane.cfg", Configuration(kUsualGameLines));
    keyboard.Type("configs\r");
    keyboard.Type("\r");
    keyboard.Type("configs/zorvane.cfg\r");
    console.Model().TakeBells();
    ReadGameSettings(door);
    EXPECT_EQ(console.Model().TakeBells(), 2);
    EXPECT_EQ(door.ChargePerTry, 2);
}

TEST_F(LocalPromptTest, AnOpenStreamIsClosedAndTheNamedFileRead) {
    // With LOCAL the prompt comes even though a stream is already open. Going on with the old
    // stream would give a charge of 9.
    OpenConfiguration(Configuration("9\r\n9\r\nold\r\nold\r\nold\r\nold.txt\r\n"));
    dir.Write("new.cfg", Configuration(kUsualGameLines));
    keyboard.Type("new.cfg\r");
    ReadGameSettings(door);
    EXPECT_EQ(door.ChargePerTry, 2);
    EXPECT_EQ(door.WinnerLogPath, "c:\\door\\winners.txt");
}

TEST_F(LocalPromptTest, FileShorterThanItsDoorLinesIsInputPastEnd) {
    // Five lines, while a GTUSER.BBS file has six to skip, so the end is met before any game line
    // is reached.
    dir.Write("short.cfg", "c:\\gt\\gtuser.bbs\r\nThe Board\r\nSam\r\nSysop\r\n2\r\n");
    keyboard.Type("short.cfg\r");
    const RuntimeFailure failure = ReadFailure();
    EXPECT_EQ(failure.number, 62);
    EXPECT_EQ(failure.location, 0);
}

TEST_F(LocalPromptTest, EmptyFileIsInputPastEnd) {
    // Here even the first line, which decides between skipping four lines and six, is absent.
    dir.Write("empty.cfg", "");
    keyboard.Type("empty.cfg\r");
    EXPECT_EQ(test::FailureNumber([&] { ReadGameSettings(door); }), 62);
}

TEST_F(LocalPromptTest, FileWithoutGameLinesIsInputPastEnd) {
    dir.Write("doors.cfg", kConfigurationHead);
    keyboard.Type("doors.cfg\r");
    EXPECT_EQ(test::FailureNumber([&] { ReadGameSettings(door); }), 62);
}

// Index 0 of PrizeText belongs to big-3.dat, 1 to big-4.dat and 2 to big-5.dat. The constructor
// supplies the texts a configuration would have set, so a test can tell a replaced text from one
// left alone.
class PrizeStatusTest : public GameSettingsTest {
  protected:
    PrizeStatusTest() { door.PrizeText = {"1000 minutes", "A mug", "A free year"}; }
};

TEST_F(PrizeStatusTest, MissingFilesKeepTheConfiguredTexts) {
    LoadPrizeStatus(door);
    EXPECT_EQ(door.PrizeText[0], "1000 minutes");
    EXPECT_EQ(door.PrizeText[1], "A mug");
    EXPECT_EQ(door.PrizeText[2], "A free year");
}

TEST_F(PrizeStatusTest, WinnerLineInBig4ReplacesItsText) {
    dir.Write("big-4.dat", "Won by |John Smith|\r\n");
    LoadPrizeStatus(door);
    EXPECT_EQ(door.PrizeText[0], "1000 minutes");
    EXPECT_EQ(door.PrizeText[1], "Won by |John Smith|");
    EXPECT_EQ(door.PrizeText[2], "A free year");
}

TEST_F(PrizeStatusTest, TwoLinesTakeTheSecond) {
    // Each item read replaces the one before it, so the last one in the file is kept.
    dir.Write("big-3.dat", "first prize\r\nsecond prize\r\n");
    LoadPrizeStatus(door);
    EXPECT_EQ(door.PrizeText[0], "second prize");
}

TEST_F(PrizeStatusTest, NameWithACommaLeavesTheFirstNameAndTheBar) {
    // The unquoted comma splits the line into "Won by |Smith" and "John|", and the later item
    // wins. The "Won by" prefix that marks a game as won is lost with the first.
    dir.Write("big-5.dat", "Won by |Smith, John|\r\n");
    LoadPrizeStatus(door);
    EXPECT_EQ(door.PrizeText[2], "John|");
    EXPECT_FALSE(door.PrizeText[2].starts_with("Won by")) << "the game is open again";
}

TEST_F(PrizeStatusTest, QuotedNameWithACommaStaysWhole) {
    dir.Write("big-5.dat", "\"Won by |Smith, John|\"\r\n");
    LoadPrizeStatus(door);
    EXPECT_EQ(door.PrizeText[2], "Won by |Smith, John|");
}

TEST_F(PrizeStatusTest, UpperCaseNameIsFound) {
    dir.Write("BIG-3.DAT", "Won by |Ann Lee|\r\n");
    LoadPrizeStatus(door);
    EXPECT_EQ(door.PrizeText[0], "Won by |Ann Lee|");
}

TEST_F(PrizeStatusTest, EmptyFileIsInputPastEndAtLocationZero) {
    dir.Write("big-4.dat", "");
    // Caught by hand because FailureNumber gives the number alone, and the location is checked
    // here as well.
    try {
        LoadPrizeStatus(door);
        FAIL() << "an empty file was read";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.number, 62);
        EXPECT_EQ(failure.location, 0);
    }
}

TEST_F(PrizeStatusTest, FileHoldingOnlyTheDosEndMarkIsEmpty) {
    // Byte 0x1A ends a DOS text file, so nothing stands before the end and the result is the same
    // as for a file of no bytes.
    dir.Write("big-3.dat", "\x1a");
    EXPECT_EQ(test::FailureNumber([&] { LoadPrizeStatus(door); }), 62);
}

TEST_F(PrizeStatusTest, BlankLinesCarryNoItemSoAWonGameStaysClosed) {
    // Since the last item wins, a blank line counted as an empty item would wipe out the winner's
    // text and open the game again.
    for (const char* content : {"Won by |Ann Lee|\r\n\r\n   \r\n", "Won by |Ann Lee|\n\n"}) {
        dir.Write("big-3.dat", content);
        LoadPrizeStatus(door);
        EXPECT_EQ(door.PrizeText[0], "Won by |Ann Lee|") << testing::PrintToString(content);
    }
}

TEST_F(PrizeStatusTest, OnlyBlankLinesReopenTheGameWithTheConfiguredPrize) {
    // What "echo > big-4.dat" and an editor emptying the file leave behind.
    for (const char* content : {"\n", "\r\n", "\r\n  \r\n", "   \n\n\x1a"}) {
        // Set anew for each content, so no round is judged by what the one before left behind.
        door.PrizeText[1] = "A mug";
        dir.Write("big-4.dat", content);
        // 0 stands for no failure raised. A file with at least one line end is thus treated
        // differently from an empty one, which gives 62.
        EXPECT_EQ(test::FailureNumber([&] { LoadPrizeStatus(door); }), 0)
            << testing::PrintToString(content);
        EXPECT_EQ(door.PrizeText[1], "A mug") << testing::PrintToString(content);
    }
}

TEST_F(PrizeStatusTest, UnreadableFileIsPermissionDenied) {
    dir.Write("big-4.dat", "Won by |John Smith|\r\n");
    // Other users must be able to enter the directory, so that the refusal comes from the file's
    // own mode 0 and not from the directory.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.PathOf("big-4.dat").c_str(), 0), 0);
    // Root may read a file whatever its mode, so the load has to run without root's privileges; -1
    // reports that they could not be dropped.
    const int number =
        test::RunUnprivileged([&] { return test::FailureNumber([&] { LoadPrizeStatus(door); }); });
    if (number == -1) GTEST_SKIP() << "cannot drop root's privileges here";
    EXPECT_EQ(number, 70);
}

TEST_F(PrizeStatusTest, DirectoryInPlaceOfTheFileIsItsFileError) {
    // Creating a file below big-4.dat makes big-4.dat itself a directory.
    dir.Write("big-4.dat/inside", "");
    EXPECT_EQ(test::FailureNumber([&] { LoadPrizeStatus(door); }), 75);
}

TEST_F(PrizeStatusTest, FifoOrDeviceInPlaceOfTheFileIsPathFileAccessErrorAtOnce) {
    // A plain open of a FIFO for reading waits until someone opens it for writing, so a load that
    // opened it that way would hang here instead of failing.
    ASSERT_EQ(mkfifo(dir.PathOf("big-3.dat").c_str(), 0644), 0);
    EXPECT_EQ(test::FailureNumber([&] { LoadPrizeStatus(door); }), 75) << "a FIFO no one writes";
    // The name must be free again, because symlink fails when its target name exists. The link
    // leads to a device, so the kind of file has to be judged by what the link points to.
    ASSERT_EQ(unlink(dir.PathOf("big-3.dat").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.PathOf("big-3.dat").c_str()), 0);
    EXPECT_EQ(test::FailureNumber([&] { LoadPrizeStatus(door); }), 75) << "a device without end";
}

TEST_F(PrizeStatusTest, ReadTextStaysAfterTheFileIsDeleted) {
    dir.Write("big-3.dat", "Won by |Ann Lee|\r\n");
    LoadPrizeStatus(door);
    ASSERT_EQ(unlink(dir.PathOf("big-3.dat").c_str()), 0);
    // The second load finds no file and leaves PrizeText as the first one set it; it does not go
    // back to the configured text.
    LoadPrizeStatus(door);
    EXPECT_EQ(door.PrizeText[0], "Won by |Ann Lee|");
}

TEST_F(PrizeStatusTest, ReadsTheFilesOfTheCurrentDirectory) {
    // Making a TempDir does not change the current directory; inDir still holds it at dir, so the
    // file in the other directory is not the one read.
    TempDir other;
    other.Write("big-3.dat", "Elsewhere\r\n");
    dir.Write("big-3.dat", "Here\r\n");
    LoadPrizeStatus(door);
    EXPECT_EQ(door.PrizeText[0], "Here");
}

}  // namespace
}  // namespace zorvane
