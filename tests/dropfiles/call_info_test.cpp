// CALLINFO.BBS read into the session and written back after a session that changed the
// caller's minutes and level: the rate codes both ways, the local markers, the short file, the
// LF-only and lower-case forms, the missing file and a write that cannot finish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_write.h"
#include "platform/os/failure.h"
#include "support/door_fixture.h"
#include "support/drop_file_samples.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"
#include "platform/os/exit_status.h"

namespace zorvane {
namespace {

using test::DropFileFixture;
using test::LineOf;
using test::WithLine;

class CallInfoTest : public test::DoorTest {
  protected:
    void Read(const std::string& content, const std::string& name = "CALLINFO.BBS") {
        dir.Write(name, content);
        door.session.dropFilePath = dir.PathOf("CALLINFO.BBS");
        ReadCallInfo(door);
    }
    std::string Realistic() const { return DropFileFixture("call_info/CALLINFO.BBS"); }
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

struct FormCase {
    std::string name;
    std::string fixture;
    std::string fileName;
};

class CallInfoFormTable : public CallInfoTest, public testing::WithParamInterface<FormCase> {};

TEST_P(CallInfoFormTable, RealisticFileFillsEveryField) {
    Read(DropFileFixture(GetParam().fixture), GetParam().fileName);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.dropFileKind, dropkind::kCallInfo);
    EXPECT_EQ(s.userName, "Ann Lindqvist");
    EXPECT_EQ(s.connectSpeed, "9600");
    EXPECT_EQ(s.localMode, 0);
    EXPECT_EQ(s.city, "Malmo, Sweden");
    EXPECT_EQ(s.securityLevel, 50);
    EXPECT_EQ(s.minutesAtEntry, 45);
    EXPECT_EQ(s.graphicsText, "COLOR");
    EXPECT_EQ(s.graphicsAllowed, -1);
    EXPECT_EQ(s.password, "SECRET");
    EXPECT_EQ(s.userRecord, 112);
    EXPECT_EQ(s.minutesUsed, 12);
    EXPECT_EQ(s.callInfoLine10, "N");
    EXPECT_EQ(s.callInfoLine11, "11:48 12-22-26");
    EXPECT_EQ(s.logonTime, "11:48");
    EXPECT_EQ(s.logonMinute, 708);
    EXPECT_EQ(s.conferencesRegistered, "1,2,5");
    EXPECT_EQ(s.filesDownloadedToday, 2);
    EXPECT_EQ(s.maxDailyDownloadK, 1000);
    EXPECT_EQ(s.dailyDownloadK, 230);
    EXPECT_EQ(s.callInfoLine16, 0);
    EXPECT_EQ(s.homePhone, "040-555-1234");
    EXPECT_EQ(s.callInfoLine18, "12/20/26 19:05");
    EXPECT_EQ(s.lastCallDate, "12-20-26");
    EXPECT_EQ(s.expertMode, "N");
    EXPECT_EQ(s.defaultProtocol, "Z");
    EXPECT_EQ(s.lastFileScanDate, "12/20/26");
    EXPECT_EQ(s.timesOn, 27);
    EXPECT_EQ(s.pageLength, 24);
    EXPECT_EQ(s.callInfoLine24, "Y");
    EXPECT_EQ(s.totalUploads, 3);
    EXPECT_EQ(s.totalDownloads, 14);
    EXPECT_EQ(s.callInfoLine27, "8N1");
    EXPECT_EQ(s.callInfoLine28, "REMOTE");
    EXPECT_EQ(s.comPortName, "COM2");
    EXPECT_EQ(s.comPort, 2);
    EXPECT_EQ(s.birthDate, "04/15/71");
    EXPECT_EQ(s.portSpeed, "38400");
    EXPECT_EQ(s.callInfoLine32, "Y");
    EXPECT_EQ(s.callInfoLine33, "MNP/V42bis");
    EXPECT_EQ(s.errorCorrected, -1);
    EXPECT_EQ(s.callInfoLine34, "N");
    EXPECT_EQ(s.nodeNumber, 2);
    EXPECT_EQ(s.callInfoLine36, "0");
    EXPECT_EQ(s.displayOn, -1);
}

TEST_P(CallInfoFormTable, WrittenBackWithTheSessionsChangesUnderItsOwnName) {
    Read(DropFileFixture(GetParam().fixture), GetParam().fileName);
    door.session.minutesLeft = 31;
    door.session.minutesUsed = 26;
    door.session.securityLevel = 65;
    WriteCallInfo(door);
    std::string expected = Realistic();
    expected = WithLine(expected, 4, "65");
    expected = WithLine(expected, 5, "31");
    expected = WithLine(expected, 9, "26");
    EXPECT_EQ(dir.Read(GetParam().fileName), expected);
    EXPECT_EQ(dir.List(), std::vector<std::string>{GetParam().fileName});
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CallInfoFormTable,
    testing::Values(FormCase{"CrLf", "call_info/CALLINFO.BBS", "CALLINFO.BBS"},
                    FormCase{"LfOnlyLowerCaseName", "call_info/lf-only/callinfo.bbs",
                             "callinfo.bbs"}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

struct RateCase {
    std::string line2;
    std::string connectSpeed;
    i16 localMode;
};

class CallInfoRateTable : public CallInfoTest, public testing::WithParamInterface<RateCase> {};

TEST_P(CallInfoRateTable, CodeGivesTheRateAndTheRateGoesBackAsTheCode) {
    const RateCase& c = GetParam();
    Read(WithLine(Realistic(), 2, c.line2));
    EXPECT_EQ(door.session.connectSpeed, c.connectSpeed);
    EXPECT_EQ(door.session.localMode, c.localMode);
    WriteCallInfo(door);
    EXPECT_EQ(LineOf(dir.Read("CALLINFO.BBS"), 2), c.line2);
}

INSTANTIATE_TEST_SUITE_P(Codes, CallInfoRateTable,
                         testing::Values(RateCase{"0", "2400", 0}, RateCase{"1", "300", 0},
                                         RateCase{"2", "1200", 0}, RateCase{"3", "9600", 0},
                                         RateCase{"4", "19200", 0}, RateCase{"5", "LOCAL", 1},
                                         // Texts that are no code stay as they were read.
                                         RateCase{"7", "7", 0}, RateCase{"14400", "14400", 0},
                                         RateCase{"", "", 0}));

TEST_F(CallInfoTest, RateSetDuringTheSessionIsWrittenAsItsCode) {
    Read(Realistic());
    for (const auto& [rate, code] : std::vector<std::pair<std::string, std::string>>{
             {"2400", "0"}, {"300", "1"}, {"1200", "2"}, {"19200", "4"}, {"LOCAL", "5"}}) {
        door.session.connectSpeed = rate;
        WriteCallInfo(door);
        EXPECT_EQ(LineOf(dir.Read("CALLINFO.BBS"), 2), code) << rate;
    }
}

TEST_F(CallInfoTest, UnknownRateCodeRoundTripsFromTheFixture) {
    const std::string original = DropFileFixture("call_info/unknown-rate-CALLINFO.BBS");
    Read(original);
    EXPECT_EQ(door.session.connectSpeed, "7");
    door.session.minutesLeft = 45;
    door.session.minutesUsed = 12;
    WriteCallInfo(door);
    EXPECT_EQ(dir.Read("CALLINFO.BBS"), original);
}

TEST_F(CallInfoTest, LocalMarkersMakeTheSessionLocal) {
    Read(DropFileFixture("call_info/local-CALLINFO.BBS"));
    EXPECT_EQ(door.session.connectSpeed, "LOCAL");
    EXPECT_EQ(door.session.localMode, 1);
    EXPECT_EQ(door.session.comPort, 0);
    WriteCallInfo(door);
    const std::string written = dir.Read("CALLINFO.BBS");
    EXPECT_EQ(LineOf(written, 2), "5");
    EXPECT_EQ(LineOf(written, 28), "local");
    EXPECT_EQ(LineOf(written, 29), "COM0");
}

TEST_F(CallInfoTest, LineTwentyEightLocalInAnyCaseWinsOverARateCode) {
    Read(WithLine(Realistic(), 28, "Local"));
    EXPECT_EQ(door.session.connectSpeed, "LOCAL");
    EXPECT_EQ(door.session.localMode, 1);
    EXPECT_EQ(door.session.comPort, 2) << "the port line still names the port";
}

TEST_F(CallInfoTest, PortOutsideOneToFifteenMakesTheSessionLocal) {
    for (const auto& [line29, port, local] : std::vector<std::tuple<std::string, i16, i16>>{
             {"COM15", 15, 0}, {"COM16", 0, 1}, {"COM0", 0, 1}, {"COM1:", 1, 0}}) {
        door.session.localMode = 0;
        Read(WithLine(Realistic(), 29, line29));
        EXPECT_EQ(door.session.comPort, port) << line29;
        EXPECT_EQ(door.session.localMode, local) << line29;
        EXPECT_EQ(door.session.connectSpeed, local ? "LOCAL" : "9600") << line29;
    }
}

TEST_F(CallInfoTest, PortLineTooShortIsAnIllegalFunctionCallAtTwenty) {
    try {
        Read(DropFileFixture("call_info/short-port-CALLINFO.BBS"));
        ADD_FAILURE() << "no failure raised";
    } catch (const RuntimeFailure& failure) {
        EXPECT_EQ(failure.number, 5);
        EXPECT_EQ(failure.location, 20);
    }
}

TEST_F(CallInfoTest, ShortFileIsReadAndStillWrittenWithThirtySixLines) {
    door.session.portSpeed = "before";  // the empty tail lines leave what was there
    Read(DropFileFixture("call_info/short-CALLINFO.BBS"));
    const DoorSession& s = door.session;
    EXPECT_EQ(s.nodeNumber, 1);
    EXPECT_EQ(s.portSpeed, "before");
    EXPECT_EQ(s.callInfoLine33, "");
    EXPECT_EQ(s.errorCorrected, 0) << "no line 33: no error correction";
    door.session.minutesLeft = 44;
    door.session.minutesUsed = 13;
    door.session.portSpeed = "";
    WriteCallInfo(door);
    const std::string shortFile = DropFileFixture("call_info/short-CALLINFO.BBS");
    EXPECT_EQ(dir.Read("CALLINFO.BBS"),
              WithLine(WithLine(shortFile, 5, "44"), 9, "13") + "\r\n\r\n\r\n\r\n1\r\n\r\n")
        << "lines 31 to 34 and 36 empty, line 35 the node";
}

TEST_F(CallInfoTest, NodeBelowOneIsRaisedToOne) {
    for (const auto& [line35, node] :
         std::vector<std::pair<std::string, i16>>{{"0", 1}, {"-3", 1}, {"7", 7}, {"", 1}}) {
        door.session.nodeNumber = 9;
        Read(WithLine(Realistic(), 35, line35));
        EXPECT_EQ(door.session.nodeNumber, node) << line35;
    }
}

TEST_F(CallInfoTest, MnpAnywhereInLineThirtyThreeMeansErrorCorrection) {
    for (const auto& [line33, corrected] : std::vector<std::pair<std::string, i16>>{
             {"V42/MNP5", -1}, {"MNP", -1}, {"mnp", 0}, {"V.34", 0}}) {
        door.session.errorCorrected = 0;
        Read(WithLine(Realistic(), 33, line33));
        EXPECT_EQ(door.session.errorCorrected, corrected) << line33;
    }
}

TEST_F(CallInfoTest, LastCallDateIsLineEighteensDateWithDashes) {
    Read(WithLine(Realistic(), 18, "01/31/94 08:15 extra"));
    EXPECT_EQ(door.session.lastCallDate, "01-31-94");
    WriteCallInfo(door);
    EXPECT_EQ(LineOf(dir.Read("CALLINFO.BBS"), 18), "01/31/94 08:15 extra");
}

TEST_F(CallInfoTest, GraphicsOnlyForColorExactly) {
    for (const auto& [line6, allowed] : std::vector<std::pair<std::string, i16>>{
             {"COLOR", -1}, {"color", 0}, {"MONO", 0}, {"", 0}}) {
        Read(WithLine(Realistic(), 6, line6));
        EXPECT_EQ(door.session.graphicsAllowed, allowed) << line6;
    }
}

TEST_F(CallInfoTest, MissingLogonTimeTakesTheCurrentTime) {
    Read(WithLine(Realistic(), 11, ""));
    EXPECT_EQ(door.session.logonTime, "12:00");
    EXPECT_EQ(door.session.logonMinute, 720);
}

TEST_F(CallInfoTest, MissingFileIsReportedAsFileNotFoundAtTwenty) {
    door.session.dropFilePath = dir.PathOf("CALLINFO.BBS");
    std::string shown;
    clock.ScheduleAt(1000, [&] { shown = ConsoleRow(19); });
    EXPECT_EQ(RunToEnd([&] { ReadCallInfo(door); }), exitstatus::kDropFile);
    EXPECT_EQ(shown.substr(19, 27), "Error reading System File!!");
    EXPECT_EQ(dir.Read("VARNEL.ERR"),
              "Varnel: ERROR #  53  in Line 20  ON 12-22-2026 AT 12:00:06\r\n");
}

TEST_F(CallInfoTest, WriteThatCannotFinishLeavesTheOldFileAndReportsNineNineOneSeven) {
    const std::string original = Realistic();
    Read(original);
    door.session.minutesLeft = 12;
    int code = -2;
    {
        test::ScopedFileSizeLimit fullDisk(100);  // the log line fits, the new file does not
        code = RunToEnd([&] { WriteDropFile(door); });
    }
    EXPECT_EQ(code, exitstatus::kDropFile);
    EXPECT_EQ(dir.Read("CALLINFO.BBS"), original);
    EXPECT_NE(dir.Read("VARNEL.ERR").find(" in Line 9917  ON "), std::string::npos);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"CALLINFO.BBS", "VARNEL.ERR", "zorvane.log"}));
}

}  // namespace
}  // namespace zorvane
