// The real binary's local time in several zones, a leap-second one among them: the clock on
// the status line and the date and time VARNEL.ERR records agree with what `date` prints in
// the same zone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <regex>
#include <string>

#include "platform/os/exit_status.h"
#include "support/local_game.h"
#include "support/pty_session.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;

// What `date` prints in `zone` for `format` at `at` (now when 0), without its new line.
std::string DateIn(const std::string& zone, const std::string& format, time_t at = 0) {
    std::string command = "TZ='" + zone + "' date '+" + format + "'";
    if (at != 0) command += " -d @" + std::to_string(at);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    char text[64] = {};
    const bool read = std::fgets(text, sizeof text, pipe) != nullptr;
    pclose(pipe);
    std::string line = read ? text : "";
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

class LocalTime : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (access(("/usr/share/zoneinfo/" + std::string(GetParam())).c_str(), R_OK) != 0) {
            GTEST_SKIP() << "no zone file for " << GetParam();
        }
    }
};

TEST_P(LocalTime, ErrorLogDateAgreesWithDate) {
    const std::string zone = GetParam();
    TempDir dir;
    const std::string before = DateIn(zone, "%Y-%m-%d %H:%M:%S");
    test::PtySession session(ZORVANE_BINARY, {"missing.cfg"}, dir.path(), {{"TZ", zone}});
    ASSERT_TRUE(session.WaitForRowContaining(20, "File not found", 5s)) << session.Row(20);
    session.Type("x");  // a local key cuts the banner's wait short
    EXPECT_EQ(session.WaitForExit(10s), exitstatus::kConfiguration);
    const std::string after = DateIn(zone, "%Y-%m-%d %H:%M:%S");

    std::smatch match;
    const std::string log = dir.Read("VARNEL.ERR");
    ASSERT_TRUE(std::regex_search(log, match,
                                  std::regex(R"(ON (\d\d)-(\d\d)-(\d{4}) AT (\d\d:\d\d:\d\d))")))
        << log;
    // Written year first, so the three compare as text.
    const std::string logged =
        match.str(3) + "-" + match.str(1) + "-" + match.str(2) + " " + match.str(4);
    EXPECT_LE(before, logged) << zone;
    EXPECT_LE(logged, after) << zone;
}

TEST_P(LocalTime, StatusLineClockAgreesWithDate) {
    const std::string zone = GetParam();
    TempDir dir;
    dir.Write("door32.sys",
              "0\r\n0\r\n38400\r\nThe Board 1.0\r\n112\r\nAnn Lindqvist\r\nAnnie\r\n"
              "50\r\n45\r\n1\r\n7\r\n");
    test::PlaceSamples(dir, "DOOR32.SYS");
    test::PtySession session(ZORVANE_BINARY, {"zorvane.cfg"}, dir.path(), {{"TZ", zone}});
    ASSERT_TRUE(session.WaitForRowContaining(23, "Would you like instructions? (y/N)", 10s));
    session.Type("n");
    ASSERT_TRUE(test::WaitForSelectionPrompt(session));
    const std::string before = DateIn(zone, "%H:%M");
    std::smatch match;
    const std::string row = session.Row(25);
    const std::string after = DateIn(zone, "%H:%M");
    ASSERT_TRUE(std::regex_search(row, match, std::regex(R"((\d\d:\d\d) *$)"))) << row;
    // The line is redrawn on every half-minute beat: the clock shown is from this minute or,
    // just past a boundary, the one before.
    const std::string shown = match.str(1);
    const std::string earlier = DateIn(zone, "%H:%M", time(nullptr) - 60);
    EXPECT_TRUE(shown == before || shown == after || shown == earlier)
        << zone << ": " << shown << " against " << before << " / " << after;
    session.Type("e");
    EXPECT_EQ(session.WaitForExit(15s), 0);
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalTime,
                         testing::Values("UTC", "right/UTC", "America/New_York", "Asia/Kolkata",
                                         "Australia/Lord_Howe", "Pacific/Chatham"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace zorvane
