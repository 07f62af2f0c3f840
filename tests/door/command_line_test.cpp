// The command line's rules: the configuration path, LOCAL, /FD, /UTF8 and the IRQ.
#include "door/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/scoped_env.h"

namespace zorvane {
namespace {

// Feeds whole command lines to ReadCommandLine and compares the request it returns. The table
// holds one case per rule for the path, LOCAL, the fossil switch and the IRQ, and a single
// parameterised test runs them with the IRQ environment variable set or unset as the case asks.
// Separate tests go through the UTF8 and CP437 switches and the word matching, where a name counts
// as a word of its own but not as part of a path.
struct CommandLineCase {
    // Becomes the last part of the test's name in gtest, so it has to be unique in the table and
    // made of letters and digits.
    std::string name;
    std::string line;
    const char* irqVariable;  ///< the environment's IRQ; null when unset
    bool local;
    bool fossil;
    // Empty and 0 are different results. The lines without a slash or a star leave it empty; with
    // one, the number read there is stored, and 0 when no number is found, as for "/FD".
    std::optional<i16> irq;
    std::string configPath;
};

class CommandLineTable : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, ReadsTheRequest) {
    const CommandLineCase& c = GetParam();
    // Set before the line is read, because %IRQ% takes its value from the environment. The object
    // is named so that the setting lasts to the end of the test.
    test::ScopedEnv irq("IRQ", c.irqVariable);
    const CommandLineRequest request = ReadCommandLine(c.line);
    EXPECT_EQ(request.local, c.local);
    EXPECT_EQ(request.fossil, c.fossil);
    EXPECT_EQ(request.irqNumber, c.irq);
    EXPECT_EQ(request.configPath, c.configPath);
}

// Order matters for the IRQ, which is read at the first slash: "/FD /5" gives 0 but "/5 /FD" gives
// 5. The path ends at the first blank, so "door.cfg local" yields door.cfg without a local
// session, while a leading "local" is both the request and the path. In "  3 *" the 3 can be found
// within two characters only once the leading blanks are dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTable,
    testing::Values(
        CommandLineCase{"LocalInLowerCase", "local", nullptr, true, false, {}, "local"},
        CommandLineCase{
            "LocalWithMoreWords", "LOCAL extra words", nullptr, true, false, {}, "LOCAL"},
        CommandLineCase{"LocalInsideAPathIsNotLocal",
                        "C:\\LOCALBBS\\DOOR.CFG",
                        nullptr,
                        false,
                        false,
                        {},
                        "C:\\LOCALBBS\\DOOR.CFG"},
        CommandLineCase{"LinuxPathWithLocalIsNotLocal", "/usr/local/z/door.cfg", nullptr, false,
                        false, 0, "/usr/local/z/door.cfg"},
        CommandLineCase{
            "LocalAfterThePathIsCutOff", "door.cfg local", nullptr, false, false, {}, "door.cfg"},
        CommandLineCase{"FirstSlashIsTheOneOfFd", "C:\\DOOR\\DOOR.CFG /FD /5", nullptr, false, true,
                        0, "C:\\DOOR\\DOOR.CFG"},
        CommandLineCase{"IrqBeforeFd", "C:\\DOOR\\DOOR.CFG /5 /FD", nullptr, false, true, 5,
                        "C:\\DOOR\\DOOR.CFG"},
        CommandLineCase{"TwoDigitIrq", "door.cfg /10", nullptr, false, false, 10, "door.cfg"},
        CommandLineCase{"FdInLowerCase", "   door.cfg   /fd", nullptr, false, true, 0, "door.cfg"},
        CommandLineCase{"FdInsideAPathIsNotFossil", "/home/fd/door.cfg", nullptr, false, false, 0,
                        "/home/fd/door.cfg"},
        CommandLineCase{"IrqFromTheEnvironment", "DOOR.CFG %IRQ% /X", "7", false, false, 7,
                        "DOOR.CFG"},
        CommandLineCase{"IrqVariableUnset", "door.cfg %irq% *", nullptr, false, false, 0,
                        "door.cfg"},
        CommandLineCase{
            "IrqPlaceholderNeedsASlashOrStar", "door.cfg %IRQ%", "7", false, false, {}, "door.cfg"},
        CommandLineCase{"StarWithoutSlashReadsTheFirstTwoCharacters", "  3 *", nullptr, false,
                        false, 3, "3"},
        CommandLineCase{"PathKeepsItsCase",
                        "C:\\Door\\door.cfg",
                        nullptr,
                        false,
                        false,
                        {},
                        "C:\\Door\\door.cfg"},
        CommandLineCase{"Empty", "", nullptr, false, false, {}, ""}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

TEST(CommandLineUtf8, AsksForAUtf8LineAsAWordOfItsOwn) {
    struct Case {
        const char* line;
        bool utf8;
        bool fossil;
    };
    // "/UTF-8" is a different word and switches nothing on. The rows also vary the order of the
    // switches, which makes no difference to either flag.
    const Case cases[] = {
        {"door.cfg /FD /UTF8", true, true}, {"door.cfg /utf8 /fd", true, true},
        {"door.cfg /Utf8", true, false},    {"/srv/utf8/door.cfg /FD", false, true},
        {"/srv/UTF8 /FD", false, true},  // the configuration's path, not the switch
        {"door.cfg /UTF-8", false, false},  {"door.cfg /FD", false, true},
    };
    for (const Case& c : cases) {
        const CommandLineRequest request = ReadCommandLine(c.line);
        // The line is added to the message because the cases share one test, and a failure would
        // not show which row it came from.
        EXPECT_EQ(request.utf8, c.utf8) << c.line;
        EXPECT_EQ(request.fossil, c.fossil) << c.line;
    }
}

TEST(CommandLineCp437, AsksForCp437AsAWordOfItsOwn) {
    struct Case {
        const char* line;
        bool cp437;
        bool utf8;
    };
    // "/srv/CP437" ends in the very text of the switch, yet it is one word with "/srv" and so
    // stays a path.
    const Case cases[] = {
        {"door.cfg /FD /CP437", true, false},  {"door.cfg /cp437", true, false},
        {"/srv/cp437/door.cfg", false, false}, {"/srv/CP437 /FD", false, false},
        {"door.cfg /CP437 /UTF8", true, true},  // both asked: start-up keeps CP437
    };
    for (const Case& c : cases) {
        const CommandLineRequest request = ReadCommandLine(c.line);
        // The two flags are reported independently; asking for both sets both, and the choice
        // between them is not made by the reader of the line.
        EXPECT_EQ(request.cp437, c.cp437) << c.line;
        EXPECT_EQ(request.utf8, c.utf8) << c.line;
    }
}

TEST(CommandWord, CountsOnlyWordsOfTheirOwnInAnyCase) {
    EXPECT_TRUE(HasCommandWord("door.cfg /fd", "/FD"));
    EXPECT_TRUE(HasCommandWord("  Local", "LOCAL"));
    // A matching beginning is not enough: "/FDX" starts with "/FD" but is another word. In the
    // next line LOCAL stands between slashes, which do not separate words; blanks do.
    EXPECT_FALSE(HasCommandWord("door.cfg /FDX", "/FD"));
    EXPECT_FALSE(HasCommandWord("/usr/local/door.cfg", "LOCAL"));
}

}  // namespace
}  // namespace zorvane
