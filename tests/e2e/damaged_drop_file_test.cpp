// The real binary started by a BBS with a drop file that cannot be a caller's account: cut
// short, empty, with CR-only line ends, all zero bytes, or a PCBoard users-file record that is
// not the caller's. Each ends at start-up through the fatal report, with the error number and
// the reader's location in VARNEL.ERR and the number's message on the console's banner, and
// leaves every file of the BBS byte for byte as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/os/exit_status.h"
#include "support/drop_file_samples.h"
#include "support/pty_session.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::DropFileFixture;
using test::WithLine;
using Files = std::map<std::string, std::string>;  // name in the test's directory -> bytes

struct DamagedCase {
    std::string name;
    std::string dropFile;  // the configuration's first line
    Files files;           // what the BBS left; none of it may change
    int number;
    int location;
    std::string banner;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

// The first `count` lines of `text`, each with its line end.
std::string FirstLines(const std::string& text, int count) {
    size_t end = 0;
    for (int n = 0; n < count && end != std::string::npos; ++n) {
        end = text.find('\n', end);
        if (end != std::string::npos) ++end;
    }
    return text.substr(0, end);
}

std::string WithCrOnly(std::string text) {
    std::string out;
    for (char ch : text) {
        if (ch != '\n') out += ch;
    }
    return out;
}

// A PCBoard node's files in node/ with the users file and caller log in main/, PCBOARD.DAT
// naming them; `changes` replaces or adds files.
Files PcboardNode(const Files& changes) {
    std::vector<std::string> dat = SplitTextLines(DropFileFixture("pcboard_sys/PCBOARD.DAT"));
    dat[28] = "main/USERS";
    dat[29] = "main/CALLER";
    Files files = {
        {"node/PCBOARD.SYS", DropFileFixture("pcboard_sys/PCBOARD.SYS")},
        {"node/PCBOARD.DAT", JoinTextLines(dat)},
        {"main/USERS", DropFileFixture("pcboard_sys/USERS")},
        {"main/CALLER2", DropFileFixture("pcboard_sys/CALLER2")},
    };
    for (const auto& [name, bytes] : changes) files[name] = bytes;
    return files;
}

std::string Patched(std::string bytes, size_t offset, const std::string& replacement) {
    return bytes.replace(offset, replacement.size(), replacement);
}

constexpr const char* kPastEnd = "Input Past End";
constexpr const char* kBadRecord = "Bad record number";

std::vector<DamagedCase> DamagedCases() {
    const std::string doorSys = test::RemoteCallerDoorSys();
    const std::string users = DropFileFixture("pcboard_sys/USERS");
    const std::string node = DropFileFixture("pcboard_sys/PCBOARD.SYS");
    return {
        {"DoorSysOf16Lines",
         "node\\door.sys",
         {{"node/DOOR.SYS", FirstLines(doorSys, 16)}},
         62,
         30,
         kPastEnd},
        {"DoorSysEmpty", "node\\door.sys", {{"node/DOOR.SYS", ""}}, 62, 30, kPastEnd},
        {"DoorSysWithoutAName",
         "node\\door.sys",
         {{"node/DOOR.SYS", WithLine(doorSys, 10, "  ")}},
         62,
         30,
         kPastEnd},
        {"UserInfoEmpty",
         "node\\userinfo.dat",
         {{"node/DOOR.SYS", doorSys}, {"node/USERINFO.DAT", ""}},
         62,
         75,
         kPastEnd},
        {"CallInfoWithoutThePortLine",
         "node\\callinfo.bbs",
         {{"node/CALLINFO.BBS", FirstLines(DropFileFixture("call_info/CALLINFO.BBS"), 28)}},
         62,
         20,
         kPastEnd},
        {"DorInfoOf8Lines",
         "node\\dorinfo2.def",
         {{"node/DORINFO2.DEF", FirstLines(DropFileFixture("dor_info/DORINFO2.DEF"), 8)}},
         62,
         40,
         kPastEnd},
        {"GtUserEmpty", "node\\gtuser.bbs", {{"node/GTUSER.BBS", ""}}, 62, 45, kPastEnd},
        {"SfDoorsEmpty", "node\\sfdoors.dat", {{"node/SFDOORS.DAT", ""}}, 62, 120, kPastEnd},
        {"TriBbsEmpty", "node\\tribbs.sys", {{"node/TRIBBS.SYS", ""}}, 62, 73, kPastEnd},
        {"TriBbsWithCrOnlyLineEnds",
         "node\\tribbs.sys",
         {{"node/TRIBBS.SYS", WithCrOnly(DropFileFixture("tri_bbs/TRIBBS.SYS"))}},
         62,
         73,
         kPastEnd},
        {"PcboardSysOfZeroBytes", "node\\pcboard.sys",
         PcboardNode({{"node/PCBOARD.SYS", std::string(128, '\0')}}), 62, 50, kPastEnd},
        {"UsersSysOfZeroBytes", "node\\users.sys",
         PcboardNode({{"node/USERS.SYS", std::string(274, '\0')}}), 62, 110, kPastEnd},
        // Record 2 is BOB TURNER's, not ALICE WEAVER's.
        {"PcboardSysNamingAnotherCallersRecord", "node\\pcboard.sys",
         PcboardNode({{"node/PCBOARD.SYS", Patched(node, 23, std::string("\x02\x00", 2))}}), 63, 70,
         kBadRecord},
        {"UsersFileRecordOfZeroBytes", "node\\pcboard.sys",
         PcboardNode({{"main/USERS", Patched(users, 800, std::string(400, '\0'))}}), 63, 70,
         kBadRecord},
        {"UsersFileEndingBeforeTheCallersRecord", "node\\users.sys",
         PcboardNode({{"node/USERS.SYS", DropFileFixture("users_sys/v1499/USERS.SYS")},
                      {"main/USERS", users.substr(0, 800)}}),
         63, 100, kBadRecord},
    };
}

class DamagedDropFile : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedDropFile, EndsAtStartWithTheReadersLocationAndLeavesEveryFileAsItWas) {
    const DamagedCase& c = GetParam();
    TempDir dir;
    for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
    test::PlaceSamples(dir, c.dropFile);
    if (c.dropFile.ends_with("gtuser.bbs")) {
        // GTUSER.BBS takes the port and node from the configuration's lines 5 and 6.
        const std::string config = dir.Read("zorvane.cfg");
        dir.Write("zorvane.cfg", WithLine(config, 4, test::LineOf(config, 4) + "\r\nCOM0\r\n1"));
    }

    test::PtySession session(ZORVANE_BINARY, {"zorvane.cfg"}, dir.path());
    ASSERT_TRUE(session.WaitForRowContaining(20, c.banner + "  Aborting.......", 10s))
        << session.Row(20);
    session.Type("x");  // a local key cuts the banner's wait short
    EXPECT_EQ(session.WaitForExit(10s), exitstatus::kDropFile);

    const std::regex logged("Varnel: ERROR #  " + std::to_string(c.number) + "  in Line " +
                            std::to_string(c.location) +
                            R"(  ON \d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d\r\n)");
    const std::string log = dir.Exists("VARNEL.ERR") ? dir.Read("VARNEL.ERR") : "";
    EXPECT_TRUE(std::regex_match(log, logged)) << log;
    for (const auto& [name, bytes] : c.files) {
        EXPECT_EQ(dir.Read(name), bytes) << name << " changed";
    }
}

INSTANTIATE_TEST_SUITE_P(EachFormat, DamagedDropFile, testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zorvane
