#pragma once
// What the tests of the drop-file formats share: a session read from a copy of a fixture in a
// temporary directory (under the upper-cased name start-up hands the readers), the report of
// a missing drop file, and a write that fails part-way with the old file still in place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "dropfiles/drop_file_write.h"
#include "platform/os/exit_status.h"
#include "support/door_fixture.h"
#include "support/drop_file_samples.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane::test {

class DropFileTest : public DoorTest {
  protected:
    /// Copies the fixture `fixture` into the temporary directory as `name` and points the
    /// session at it by `name` upper-cased, as start-up does with the configured path.
    void Place(std::string_view fixture, const std::string& name) {
        dir.Write(name, DropFileFixture(fixture));
        UsePath(name);
    }
    /// Points the session at `name` in the temporary directory, upper-cased.
    void UsePath(const std::string& name) {
        std::string upper = name;
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        door.session.bbs.dropFilePath = dir.path() + "/" + upper;
    }
    /// The error log's lines so far, empty when there is none.
    std::string ErrorLog() const {
        return dir.Exists("VARNEL.ERR") ? dir.Read("VARNEL.ERR") : std::string();
    }

    /// A reader finding no drop file shows the local error screen, waits 4 seconds and ends the
    /// program through the fatal error report: one log line with 53 at `location`.
    void ExpectMissingFileReport(const std::function<void()>& read, int location) {
        clock.SetWallClock(WallTime{2026, 12, 22, 9, 30, 0});
        std::string shown;  // row 19 while the error screen waits, before the fatal banner
        clock.ScheduleAt(3900, [&] { shown = console.Model().RowText(19); });
        EXPECT_EQ(RunToEnd(read), exitstatus::kDropFile) << "the program ends";
        EXPECT_EQ(shown.substr(19, 27), "Error reading System File!!") << shown;
        EXPECT_GE(clock.MonotonicMs(), 4000) << "the error screen stays 4 seconds";
        const std::string log = ErrorLog();
        const std::string expected = "Varnel: ERROR #  53  in Line " + std::to_string(location) +
                                     "  ON 12-22-2026 AT 09:30:";
        EXPECT_EQ(log.substr(0, expected.size()), expected) << log;
        EXPECT_EQ(log.find("\r\n"), log.size() - 2) << "one line";
        EXPECT_EQ(Sent(), "") << "nothing goes to the caller";
    }

    /// Writing back after the file was read fails part-way (the disk is full): the old file is
    /// left byte for byte, no stray file stays beside it, and the program ends through the
    /// fatal error report with `location`.
    void ExpectFailedWriteKeepsTheOldFile(const std::string& name, int location) {
        const std::string before = dir.Read(name);
        // Room for the error log's line, which the report writes, but not for the drop file.
        constexpr rlim_t kRoom = 100;
        ASSERT_GT(before.size(), kRoom) << "the fixture must not fit into the room left";
        {
            ScopedFileSizeLimit full(kRoom);
            EXPECT_EQ(RunToEnd([&] { WriteDropFile(door); }), exitstatus::kDropFile)
                << "the fatal error report ends the program";
        }
        EXPECT_EQ(dir.Read(name), before);
        EXPECT_EQ(dir.List().size(), 3u) << "the drop file and the two logs only";
        EXPECT_NE(ErrorLog().find(" in Line " + std::to_string(location) + "  ON "),
                  std::string::npos)
            << ErrorLog();
    }

    TempDir dir;
    ScopedWorkingDirectory inDir{dir.path()};
};

}  // namespace zorvane::test
