// The session's kept drop-file records: one of each type, empty until a reader fills it, and
// copied with the session so a copy never shares them with the original.
#include "session/kept_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "session/door_session.h"

namespace zorvane {
namespace {

struct FirstFormatKept {
    std::string line3;
};

struct SecondFormatKept {
    std::string line3;
    i32 line9 = 0;
};

TEST(KeptLines, EachTypeHasItsOwnRecordThatStaysWhereItIs) {
    DoorSession s;
    FirstFormatKept& first = s.kept.Of<FirstFormatKept>();
    first.line3 = "first";
    s.kept.Of<SecondFormatKept>().line3 = "second";
    s.kept.Of<SecondFormatKept>().line9 = 9;
    first.line3 += " again";  // still the record the session holds after another was added
    EXPECT_EQ(s.kept.Of<FirstFormatKept>().line3, "first again");
    EXPECT_EQ(s.kept.Of<SecondFormatKept>().line3, "second");
    EXPECT_EQ(s.kept.Of<SecondFormatKept>().line9, 9);
}

TEST(KeptLines, ARecordNoReaderKeptReadsAsEmpty) {
    DoorSession s;
    s.kept.Of<FirstFormatKept>().line3 = "read";
    const DoorSession& written = s;
    EXPECT_EQ(written.kept.Of<SecondFormatKept>().line3, "");
    EXPECT_EQ(written.kept.Of<SecondFormatKept>().line9, 0);
    EXPECT_EQ(written.kept.Of<FirstFormatKept>().line3, "read");
}

TEST(KeptLines, ACopyHoldsItsOwnRecords) {
    DoorSession original;
    original.kept.Of<FirstFormatKept>().line3 = "as read";
    DoorSession copy = original;
    copy.kept.Of<FirstFormatKept>().line3 = "changed";
    copy.kept.Of<SecondFormatKept>().line9 = 1;
    EXPECT_EQ(original.kept.Of<FirstFormatKept>().line3, "as read");
    EXPECT_EQ(std::as_const(original).kept.Of<SecondFormatKept>().line9, 0);
    EXPECT_EQ(copy.kept.Of<FirstFormatKept>().line3, "changed");
    original = copy;
    EXPECT_EQ(original.kept.Of<FirstFormatKept>().line3, "changed");
}

}  // namespace
}  // namespace zorvane
