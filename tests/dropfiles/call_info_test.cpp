// CALLINFO.BBS read into the session and written back after a session that changed the
// caller's minutes and level: the rate codes both ways, the local markers, the short file, the
// LF-only and lower-case forms, the missing file and a write that cannot finish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/call_info_kept.h"
#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_write.h"
#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "support/door_fixture.h"
#include "support/drop_file_samples.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

using test::DropFileFixture;
using test::FormCase;
using test::LineOf;
using test::WithLine;

// Tests change single lines of one realistic file with WithLine, read it into the session, and
// mostly write it back over itself. The line numbers in them count from 1.
class CallInfoTest : public test::DoorTest {
  protected:
    // The file can be stored under another spelling of its name while the session's path stays in
    // capitals, so a read of callinfo.bbs also proves that the name is found regardless of case.
    void Read(const std::string& content, const std::string& name = "CALLINFO.BBS") {
        dir.Write(name, content);
        door.session.bbs.dropFilePath = dir.PathOf("CALLINFO.BBS");
        ReadCallInfo(door);
    }
    std::string Realistic() const { return DropFileFixture("call_info/CALLINFO.BBS"); }
    TempDir dir;
    // Error and log files are written to the working directory, and this makes it the temporary
    // one, where the tests look for them. It is declared after dir because it needs its path, and
    // so it is also destroyed before dir.
    test::ScopedWorkingDirectory inDir{dir.path()};
};

class CallInfoFormTable : public CallInfoTest, public testing::WithParamInterface<FormCase> {};

TEST_P(CallInfoFormTable, RealisticFileFillsEveryField) {
    Read(DropFileFixture(GetParam().fixture), GetParam().fileName);
    const DoorSession& s = door.session;
    EXPECT_EQ(s.bbs.dropFileKind, dropkind::kCallInfo);
    EXPECT_EQ(s.account.userName, "Ann Lindqvist");
    EXPECT_EQ(s.port.connectSpeed, "9600");
    EXPECT_FALSE(s.port.localMode);
    EXPECT_EQ(s.account.city, "Malmo, Sweden");
    EXPECT_EQ(s.account.securityLevel, 50);
    EXPECT_EQ(s.account.minutesAtEntry, 45);
    EXPECT_EQ(s.account.graphicsText, "COLOR");
    EXPECT_TRUE(s.screen.graphicsAllowed);
    EXPECT_EQ(s.account.password, "SECRET");
    EXPECT_EQ(s.account.userRecord, 112);
    EXPECT_EQ(s.writeBack.minutesUsed, 12);
    // Lines without a session field of their own are kept by line number in CallInfoKept, so that
    // the writer can put them back as they were.
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line10, "N");
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line11, "11:48 12-22-26");
    EXPECT_EQ(s.account.logonTime, "11:48");
    // Minutes since midnight: 11 * 60 + 48 = 708.
    EXPECT_EQ(s.account.logonMinute, 708);
    EXPECT_EQ(s.account.conferencesRegistered, "1,2,5");
    EXPECT_EQ(s.account.filesDownloadedToday, 2);
    EXPECT_EQ(s.account.maxDailyDownloadK, 1000);
    EXPECT_EQ(s.account.dailyDownloadK, 230);
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line16, 0);
    EXPECT_EQ(s.account.homePhone, "040-555-1234");
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line18, "12/20/26 19:05");
    EXPECT_EQ(s.account.lastCallDate, "12-20-26");
    EXPECT_EQ(s.account.expertMode, "N");
    EXPECT_EQ(s.account.defaultProtocol, "Z");
    EXPECT_EQ(s.account.lastFileScanDate, "12/20/26");
    EXPECT_EQ(s.account.timesOn, 27);
    EXPECT_EQ(s.account.pageLength, 24);
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line24, "Y");
    EXPECT_EQ(s.account.totalUploads, 3);
    EXPECT_EQ(s.account.totalDownloads, 14);
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line27, "8N1");
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line28, "REMOTE");
    EXPECT_EQ(s.port.comPortName, "COM2");
    EXPECT_EQ(s.port.comPort, 2);
    EXPECT_EQ(s.account.birthDate, "04/15/71");
    EXPECT_EQ(s.port.portSpeed, "38400");
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line32, "Y");
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line33, "MNP/V42bis");
    EXPECT_TRUE(s.port.errorCorrected);
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line34, "N");
    EXPECT_EQ(s.bbs.nodeNumber, 2);
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line36, "0");
    EXPECT_TRUE(s.screen.displayOn);
}

TEST_P(CallInfoFormTable, WrittenBackWithTheSessionsChangesUnderItsOwnName) {
    Read(DropFileFixture(GetParam().fixture), GetParam().fileName);
    door.session.writeBack.minutesLeft = 31;
    door.session.writeBack.minutesUsed = 26;
    door.session.account.securityLevel = 65;
    WriteCallInfo(door);
    // The CR LF file is the expected result for both forms, so a file read with bare LF line ends
    // comes back with CR LF.
    std::string expected = Realistic();
    expected = WithLine(expected, 4, "65");
    expected = WithLine(expected, 5, "31");
    expected = WithLine(expected, 9, "26");
    EXPECT_EQ(dir.Read(GetParam().fileName), expected);
    // One name in the directory means that the lower-case file was replaced in place, with no
    // capital twin beside it and no temporary file left over.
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
    bool localMode;
};

class CallInfoRateTable : public CallInfoTest, public testing::WithParamInterface<RateCase> {};

TEST_P(CallInfoRateTable, CodeGivesTheRateAndTheRateGoesBackAsTheCode) {
    const RateCase& c = GetParam();
    Read(WithLine(Realistic(), 2, c.line2));
    EXPECT_EQ(door.session.port.connectSpeed, c.connectSpeed);
    EXPECT_EQ(door.session.port.localMode, c.localMode);
    WriteCallInfo(door);
    EXPECT_EQ(LineOf(dir.Read("CALLINFO.BBS"), 2), c.line2);
}

// The codes do not follow the speeds: 0 is 2400 and 1 is 300. An empty line is not taken for code
// 0, and code 5 also makes the session local.
INSTANTIATE_TEST_SUITE_P(Codes, CallInfoRateTable,
                         testing::Values(RateCase{"0", "2400", false}, RateCase{"1", "300", false},
                                         RateCase{"2", "1200", false}, RateCase{"3", "9600", false},
                                         RateCase{"4", "19200", false},
                                         RateCase{"5", "LOCAL", true},
                                         // Texts that are no code stay as they were read.
                                         RateCase{"7", "7", false},
                                         RateCase{"14400", "14400", false},
                                         RateCase{"", "", false}));

TEST_F(CallInfoTest, RateSetDuringTheSessionIsWrittenAsItsCode) {
    Read(Realistic());
    // One read serves several writes: the code is worked out anew from connectSpeed at each write
    // and not remembered from the file. The rate 9600 is left to the table above.
    for (const auto& [rate, code] : std::vector<std::pair<std::string, std::string>>{
             {"2400", "0"}, {"300", "1"}, {"1200", "2"}, {"19200", "4"}, {"LOCAL", "5"}}) {
        door.session.port.connectSpeed = rate;
        WriteCallInfo(door);
        EXPECT_EQ(LineOf(dir.Read("CALLINFO.BBS"), 2), code) << rate;
    }
}

TEST_F(CallInfoTest, UnknownRateCodeRoundTripsFromTheFixture) {
    const std::string original = DropFileFixture("call_info/unknown-rate-CALLINFO.BBS");
    Read(original);
    EXPECT_EQ(door.session.port.connectSpeed, "7");
    // These are the minutes the sample file already holds, so that the written file can be
    // compared with it as a whole.
    door.session.writeBack.minutesLeft = 45;
    door.session.writeBack.minutesUsed = 12;
    WriteCallInfo(door);
    EXPECT_EQ(dir.Read("CALLINFO.BBS"), original);
}

TEST_F(CallInfoTest, LocalMarkersMakeTheSessionLocal) {
    Read(DropFileFixture("call_info/local-CALLINFO.BBS"));
    EXPECT_EQ(door.session.port.connectSpeed, "LOCAL");
    EXPECT_TRUE(door.session.port.localMode);
    EXPECT_EQ(door.session.port.comPort, 0);
    WriteCallInfo(door);
    const std::string written = dir.Read("CALLINFO.BBS");
    EXPECT_EQ(LineOf(written, 2), "5");
    EXPECT_EQ(LineOf(written, 28), "local");
    EXPECT_EQ(LineOf(written, 29), "COM0");
}

TEST_F(CallInfoTest, LineTwentyEightLocalInAnyCaseWinsOverARateCode) {
    Read(WithLine(Realistic(), 28, "Local"));
    EXPECT_EQ(door.session.port.connectSpeed, "LOCAL");
    EXPECT_TRUE(door.session.port.localMode);
    EXPECT_EQ(door.session.port.comPort, 2) << "the port line still names the port";
}

TEST_F(CallInfoTest, PortOutsideOneToFifteenMakesTheSessionLocal) {
    for (const auto& [line29, port, local] : std::vector<std::tuple<std::string, i16, bool>>{
             {"COM15", 15, false}, {"COM16", 0, true}, {"COM0", 0, true}, {"COM1:", 1, false}}) {
        // The same session is read into again and again, so the flag is cleared first. Otherwise
        // the local result of COM0 could carry over to COM1:.
        door.session.port.localMode = false;
        Read(WithLine(Realistic(), 29, line29));
        EXPECT_EQ(door.session.port.comPort, port) << line29;
        EXPECT_EQ(door.session.port.localMode, local) << line29;
        EXPECT_EQ(door.session.port.connectSpeed, local ? "LOCAL" : "9600") << line29;
    }
}

TEST_F(CallInfoTest, PortLineTooShortIsAnIllegalFunctionCallAtTwenty) {
    try {
        Read(DropFileFixture("call_info/short-port-CALLINFO.BBS"));
        // Reached only if the read returns, so a missing failure cannot pass unnoticed.
        ADD_FAILURE() << "no failure raised";
    } catch (const RuntimeFailure& failure) {
        // Number 5 is BASIC's "Illegal function call", and 20 is the location that the errors of
        // this reader carry.
        EXPECT_EQ(failure.number, 5);
        EXPECT_EQ(failure.location, 20);
    }
}

TEST_F(CallInfoTest, ShortFileIsReadAndStillWrittenWithThirtySixLines) {
    door.session.port.portSpeed = "before";  // the empty tail lines leave what was there
    Read(DropFileFixture("call_info/short-CALLINFO.BBS"));
    const DoorSession& s = door.session;
    EXPECT_EQ(s.bbs.nodeNumber, 1);
    EXPECT_EQ(s.port.portSpeed, "before");
    EXPECT_EQ(s.kept.Of<CallInfoKept>().line33, "");
    EXPECT_FALSE(s.port.errorCorrected) << "no line 33: no error correction";
    door.session.writeBack.minutesLeft = 44;
    door.session.writeBack.minutesUsed = 13;
    door.session.port.portSpeed = "";
    WriteCallInfo(door);
    const std::string shortFile = DropFileFixture("call_info/short-CALLINFO.BBS");
    EXPECT_EQ(dir.Read("CALLINFO.BBS"),
              WithLine(WithLine(shortFile, 5, "44"), 9, "13") + "\r\n\r\n\r\n\r\n1\r\n\r\n")
        << "lines 31 to 34 and 36 empty, line 35 the node";
}

TEST_F(CallInfoTest, NodeBelowOneIsRaisedToOne) {
    for (const auto& [line35, node] :
         std::vector<std::pair<std::string, i16>>{{"0", 1}, {"-3", 1}, {"7", 7}, {"", 1}}) {
        // A value that no row expects, so a 1 must come from the read and not from what was there
        // before.
        door.session.bbs.nodeNumber = 9;
        Read(WithLine(Realistic(), 35, line35));
        EXPECT_EQ(door.session.bbs.nodeNumber, node) << line35;
    }
}

TEST_F(CallInfoTest, MnpAnywhereInLineThirtyThreeMeansErrorCorrection) {
    for (const auto& [line33, corrected] : std::vector<std::pair<std::string, bool>>{
             {"V42/MNP5", true}, {"MNP", true}, {"mnp", false}, {"V.34", false}}) {
        door.session.port.errorCorrected = false;
        Read(WithLine(Realistic(), 33, line33));
        EXPECT_EQ(door.session.port.errorCorrected, corrected) << line33;
    }
}

TEST_F(CallInfoTest, LastCallDateIsLineEighteensDateWithDashes) {
    // The date ends at the first blank. The text after it plays no part in lastCallDate but must
    // survive the write.
    Read(WithLine(Realistic(), 18, "01/31/94 08:15 extra"));
    EXPECT_EQ(door.session.account.lastCallDate, "01-31-94");
    WriteCallInfo(door);
    EXPECT_EQ(LineOf(dir.Read("CALLINFO.BBS"), 18), "01/31/94 08:15 extra");
}

TEST_F(CallInfoTest, GraphicsOnlyForColorExactly) {
    // The comparison is exact, including case, so "color" leaves graphics off.
    for (const auto& [line6, allowed] : std::vector<std::pair<std::string, bool>>{
             {"COLOR", true}, {"color", false}, {"MONO", false}, {"", false}}) {
        Read(WithLine(Realistic(), 6, line6));
        EXPECT_EQ(door.session.screen.graphicsAllowed, allowed) << line6;
    }
}

TEST_F(CallInfoTest, MissingLogonTimeTakesTheCurrentTime) {
    Read(WithLine(Realistic(), 11, ""));
    EXPECT_EQ(door.session.account.logonTime, "12:00");
    EXPECT_EQ(door.session.account.logonMinute, 720);
}

TEST_F(CallInfoTest, MissingFileIsReportedAsFileNotFoundAtTwenty) {
    door.session.bbs.dropFilePath = dir.PathOf("CALLINFO.BBS");
    std::string shown;
    // The message is looked at while the program still shows it, one second in. After RunToEnd
    // returns, the program has already ended.
    clock.ScheduleAt(1000, [&] { shown = ConsoleRow(19); });
    EXPECT_EQ(RunToEnd([&] { ReadCallInfo(door); }), exitstatus::kDropFile);
    // Offset 19 counts from 0, so the 27 characters of the message begin in column 20.
    EXPECT_EQ(shown.substr(19, 27), "Error reading System File!!");
    EXPECT_EQ(dir.Read("VARNEL.ERR"),
              "Varnel: ERROR #  53  in Line 20  ON 12-22-2026 AT 12:00:06\r\n");
}

TEST_F(CallInfoTest, WriteThatCannotFinishLeavesTheOldFileAndReportsNineNineOneSeven) {
    const std::string original = Realistic();
    Read(original);
    door.session.writeBack.minutesLeft = 12;
    // Neither the -1 of a normal return nor an exit status, so the check below shows that the
    // assignment took place.
    int code = -2;
    {
        // The limit of 100 bytes holds only within this block and is lifted before the checks.
        test::ScopedFileSizeLimit fullDisk(100);  // the log line fits, the new file does not
        code = RunToEnd([&] { WriteDropFile(door); });
    }
    EXPECT_EQ(code, exitstatus::kDropFile);
    // The old content is whole, so the new file cannot have been written over it piece by piece.
    // The directory list below shows that no partial file stays behind either.
    EXPECT_EQ(dir.Read("CALLINFO.BBS"), original);
    EXPECT_NE(dir.Read("VARNEL.ERR").find(" in Line 9917  ON "), std::string::npos);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"CALLINFO.BBS", "VARNEL.ERR", "zorvane.log"}));
}

}  // namespace
}  // namespace zorvane
