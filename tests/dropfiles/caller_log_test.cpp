// The caller log of a log-off: four 64-byte records, the node's own log, record boundaries.
#include "dropfiles/caller_log.h"

#include <gtest/gtest.h>

#include "support/door_fixture.h"
#include "support/failure_number.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

// Padding or cutting to 62 characters and adding CR LF gives the fixed 64 bytes of a record.
std::string Record(std::string text) {
    text.resize(62, ' ');
    return text + "\r\n";
}

class CallerLogTest : public test::DoorTest {
  protected:
    CallerLogTest() {
        DoorSession& s = door.session;
        s.bbs.callerLogPath = dir.PathOf("CALLER");
        // The blank after the door's name stays in the first record, while the blanks around the
        // caller's name are trimmed in the third.
        s.bbs.doorName = "Zorvane ";
        s.account.userName = "  ALICE WEAVER ";
        s.writeBack.minutesUsed = 29;
        s.bbs.nodeNumber = 2;
    }
    // The minutes come as text because their first character is a place for the sign: " 29" but
    // "-3".
    std::string Records(int node, const char* minutes) const {
        return Record("      Logged off from (Zorvane )") +
               Record("      Minutes Used:" + std::string(minutes)) +
               Record("12-22-26 (12:00) (" + std::to_string(node) + ") ALICE WEAVER Off Normally") +
               Record(std::string(62, '*'));
    }
    TempDir dir;
};

TEST_F(CallerLogTest, EachNodeHasItsOwnLogAndNodeZeroTheSharedOne) {
    for (int node : {0, 3, 12}) {
        door.session.bbs.nodeNumber = static_cast<i16>(node);
        AppendCallerLog(door);
        const std::string name = node > 0 ? "CALLER" + std::to_string(node) : "CALLER";
        EXPECT_EQ(dir.Read(name), Records(node, " 29")) << name;
    }
    EXPECT_EQ(dir.List().size(), 3u);
}

TEST_F(CallerLogTest, RecordsGoAfterTheLogsWholeRecords) {
    const std::string earlier = Record("12-21-26 (20:02) (2) BOB TURNER Off Normally");
    struct Case {
        const char* what;
        // The broken row holds 64 + 11 = 75 bytes. Writing starts at the last multiple of 64, so
        // the 11 stray bytes are overwritten and the new records stay aligned.
        std::string before;
        std::string kept;
    } cases[] = {
        {"whole records", earlier, earlier},
        {"a broken last record", earlier + "12-21-26 (2", earlier},
        {"an empty log", "", ""},
    };
    for (const Case& c : cases) {
        dir.Write("CALLER2", c.before);
        AppendCallerLog(door);
        EXPECT_EQ(dir.Read("CALLER2"), c.kept + Records(2, " 29")) << c.what;
    }
}

TEST_F(CallerLogTest, NegativeMinutesAndLongNamesKeepTheRecordLength) {
    door.session.writeBack.minutesUsed = -3;
    door.session.account.userName = "BARTHOLOMEW ALEXANDER FITZWILLIAM-MONTGOMERY";
    const std::vector<std::string> texts = CallerLogTexts(door.session, clock.Now());
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], "      Minutes Used:-3");
    // The date, time and node take 21 of the 62 characters, which leaves 41 for a name of 44. Its
    // last three letters and "Off Normally" are cut off.
    EXPECT_EQ(CallerLogRecord(texts[2]),
              "12-22-26 (12:00) (2) BARTHOLOMEW ALEXANDER FITZWILLIAM-MONTGOM\r\n");
}

TEST_F(CallerLogTest, ALogThatCannotBeWrittenRaisesItsFailure) {
    door.session.bbs.callerLogPath = "";
    // Node 0 adds no number to the path. With node 2 the empty path would become the file name
    // "2".
    door.session.bbs.nodeNumber = 0;
    EXPECT_EQ(test::FailureNumber([&] { AppendCallerLog(door); }), 64)
        << "an empty path names no file";
}

}  // namespace
}  // namespace zorvane
