// The door's own reading of the time zone, checked against the C library's localtime_r on the
// system's zone files and on TZ rules, and the calendar arithmetic against gmtime_r and timegm.
#include "platform/os/time_zone.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/os/civil_time.h"

namespace zorvane {
namespace {

const std::string kZoneDirectory = "/usr/share/zoneinfo";

// Sets TZ for the C library for the life of the object, and puts it back afterwards.
class LibraryZone {
  public:
    explicit LibraryZone(const char* tz) {
        // The old value is copied into a string, because the pointer from getenv() may not survive
        // the setenv() below.
        if (const char* old = std::getenv("TZ")) saved_ = old;
        if (tz)
            setenv("TZ", tz, 1);
        else
            unsetenv("TZ");
        // localtime_r() need not look at TZ by itself, so the library has to be told of the
        // change.
        tzset();
    }
    ~LibraryZone() {
        // An empty optional means that TZ was not set at all, which is different from TZ set to an
        // empty string.
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Gives seconds east of UTC in whatever zone the C library holds at the moment, so it answers
    // for the wanted zone only while a LibraryZone is alive.
    static int32_t OffsetAt(int64_t utc) {
        const time_t t = static_cast<time_t>(utc);
        struct tm tm {};
        localtime_r(&t, &tm);
        return static_cast<int32_t>(tm.tm_gmtoff);
    }

  private:
    std::optional<std::string> saved_;
};

// Compares the two readings every few hours from 1971 to 2100 and, wherever the library's
// offset changes, on both sides of the exact second it changes.
void ExpectSameOffsets(const char* tz) {
    LibraryZone library(tz);
    const TimeZone zone = LoadTimeZone(tz, kZoneDirectory);
    const int64_t from = SecondsFromCivil({1971, 1, 1, 0, 0, 0});
    const int64_t to = SecondsFromCivil({2100, 12, 31, 0, 0, 0});
    int mismatches = 0;
    int32_t before = LibraryZone::OffsetAt(from);
    // The odd 17 seconds make the samples drift through the hour instead of hitting the same clock
    // times. The loop gives up after five mismatches, so one wrong zone doesn't flood the output.
    for (int64_t t = from; t < to && mismatches < 5; t += 5 * 3600 + 17) {
        const int32_t now = LibraryZone::OffsetAt(t);
        if (now != before) {
            // The previous sample still had the old offset, so the change lies within the last
            // 18017 seconds. About 15 halvings narrow it down to two neighbouring seconds. The
            // first sample equals `before`, so the search can't start ahead of `from`.
            int64_t lo = t - 5 * 3600 - 17, hi = t;  // offset(lo) == before, offset(hi) != it
            while (hi - lo > 1) {
                const int64_t mid = lo + (hi - lo) / 2;
                (LibraryZone::OffsetAt(mid) == before ? lo : hi) = mid;
            }
            // `lo` is now the last second of the old offset and `hi` the first of the new one.
            for (int64_t s : {lo, hi}) {
                if (zone.OffsetAt(s) != LibraryZone::OffsetAt(s)) ++mismatches;
                EXPECT_EQ(zone.OffsetAt(s), LibraryZone::OffsetAt(s)) << tz << " at " << s;
            }
            before = now;
        }
        if (zone.OffsetAt(t) != now) ++mismatches;
        EXPECT_EQ(zone.OffsetAt(t), now) << tz << " at " << t;
    }
}

class ZoneFileTable : public testing::TestWithParam<const char*> {};

TEST_P(ZoneFileTable, GivesTheOffsetsTheCLibraryGives) {
    std::string name = GetParam();
    // The colon is dropped only to find the file; the comparison below gets the name with it, as
    // TZ would hold it.
    if (name[0] == ':') name.erase(0, 1);
    const std::string path = name[0] == '/' ? name : kZoneDirectory + "/" + name;
    // Systems differ in the zones they install, so a missing file skips the case instead of
    // failing it.
    if (access(path.c_str(), R_OK) != 0) GTEST_SKIP() << "no zone file " << path;
    ExpectSameOffsets(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneFileTable,
                         testing::Values("America/New_York", "Europe/London", "Europe/Dublin",
                                         "Australia/Sydney", "Australia/Lord_Howe", "Asia/Kolkata",
                                         "Asia/Kathmandu", "Pacific/Chatham", "America/Sao_Paulo",
                                         "Asia/Tehran", "Africa/Casablanca", "America/St_Johns",
                                         "Pacific/Apia", "America/Nuuk", "Etc/GMT+5", "UTC",
                                         ":Europe/Paris", "/usr/share/zoneinfo/Asia/Tokyo"));

class ZoneRuleTable : public testing::TestWithParam<const char*> {};

TEST_P(ZoneRuleTable, GivesTheOffsetsTheCLibraryGives) {
    // In these rules the sign counts westwards, so "<+0330>-3:30" is 12600 seconds east of UTC.
    // J60 is 1 March in every year, while a day number without J counts from 0 and includes 29
    // February. A time of /26 falls at 2:00 on the following day and /-2 at 22:00 on the day
    // before. Strings that are no valid rule are compared too, so the fallback has to match the
    // library's as well.
    ExpectSameOffsets(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rules, ZoneRuleTable,
                         testing::Values("EST5EDT,M3.2.0,M11.1.0", "<+0330>-3:30",
                                         "AEST-10AEDT,M10.1.0,M4.1.0/3", "CET-1CEST,J60/2,J300/3",
                                         "XXX3YYY,0/0,365/25", "NZST-12NZDT-13:00,M9.5.0,M4.1.0/3",
                                         "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1",
                                         "IST-2IDT,M3.4.4/26,M10.5.0", "ABC+4:30:15",
                                         "WET0WEST,M3.5.0/1,M10.5.0", "AB5", "<AB>5", "5", "",
                                         "No/Such_Zone"));

TEST(ZoneRule, ChangesThatDoNotParseLeaveStandardTime) {
    // Each string has one flaw: month 13, day J0 where J counts from 1, a slash without a time, a
    // stray letter, and week 6 where 5 is the highest.
    for (const char* tz : {"EST5EDT,M13.1.0,M11.1.0", "EST5EDT,M3.2.0,J0", "EST5EDT,M3.2.0/",
                           "EST5EDT,M3.2.0x,M11.1.0", "EST5EDT,M3.6.0,M11.1.0"}) {
        const TimeZone zone = LoadTimeZone(tz, "/nonexistent");
        // The weekly samples run from November 2023 to February 2025 and so cover the summer of
        // 2024, when daylight time would show as -4 hours.
        for (int64_t t = 1'700'000'000; t < 1'740'000'000; t += 86400 * 7) {
            ASSERT_EQ(zone.OffsetAt(t), -5 * 3600) << tz << " at " << t;
        }
    }
}

TEST(ZoneRule, AnAbsurdTimeOfDayStaysInRange) {
    const TimeZone zone = LoadTimeZone("EST5EDT,M3.2.0/99999999,M11.1.0/-99999999:99999", "/x");
    // 99999999 hours are about 3.6e11 seconds, far beyond 32 bits. Which of the two offsets
    // applies is left open; the test only rules out a third.
    for (int64_t t = 1'700'000'000; t < 1'740'000'000; t += 86400 * 7) {
        const int32_t offset = zone.OffsetAt(t);
        ASSERT_TRUE(offset == -5 * 3600 || offset == -4 * 3600) << offset;
    }
}

TEST(LocalTimeZone, UnsetTzReadsTheSystemZoneAndAnEmptyOneIsUtc) {
    // A null TZ makes LibraryZone unset the variable, so both sides read the system's own zone.
    ExpectSameOffsets(nullptr);
    EXPECT_EQ(LoadTimeZone("", "/nonexistent").OffsetAt(1'800'000'000), 0);
    // The two directories give the same answer, as the zone for an unset TZ is not looked up in
    // the directory passed in.
    EXPECT_EQ(LoadTimeZone(nullptr, "/nonexistent").OffsetAt(0),
              LoadTimeZone(nullptr, kZoneDirectory).OffsetAt(0));
}

// A hand-made zone file: version 1 data only, or version 2 with a rule after its transitions.
std::string Tzif(char version, const std::vector<int64_t>& times, const std::vector<uint8_t>& types,
                 const std::vector<std::pair<int32_t, bool>>& offsets, const std::string& rule) {
    auto put32 = [](std::string& out, uint32_t v) {
        // Numbers in a zone file are big-endian, so the highest byte goes out first.
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
    };
    auto block = [&](std::string& out, int timeSize) {
        out += "TZif";
        out += version;
        // Four bytes of "TZif", the version and these 15 make 20; with the six counts the header
        // is 44 bytes long.
        out += std::string(15, '\0');
        for (uint32_t count : {0u, 0u, 0u, static_cast<uint32_t>(times.size()),
                               static_cast<uint32_t>(offsets.size()), 4u}) {
            put32(out, count);
        }
        for (int64_t t : times) {
            // The block with 4-byte times keeps only the low 32 bits: 5'000'000'000 becomes
            // 705'032'704 there. A reader of version 2 therefore has to take its times from the
            // second block.
            if (timeSize == 8) put32(out, static_cast<uint32_t>(static_cast<uint64_t>(t) >> 32));
            put32(out, static_cast<uint32_t>(t));
        }
        for (uint8_t type : types) out += static_cast<char>(type);
        for (auto [offset, daylight] : offsets) {
            put32(out, static_cast<uint32_t>(offset));
            out += static_cast<char>(daylight);
            // Every type points at the start of the abbreviations, the single "ZZZ" below.
            out += '\0';
        }
        // The explicit length keeps the closing zero byte, which the count of 4 in the header
        // includes.
        out += std::string("ZZZ\0", 4);
    };
    std::string bytes;
    block(bytes, 4);
    // A version 2 file holds the data twice, first with 4-byte and then with 8-byte times,
    // followed by the rule between two newlines.
    if (version >= '2') {
        block(bytes, 8);
        bytes += "\n" + rule + "\n";
    }
    return bytes;
}

TEST(TimeZoneFile, ReadsVersionOneAndTheRuleAfterTheLastTransition) {
    const std::vector<std::pair<int32_t, bool>> offsets = {
        {3600, true}, {-7200, false}, {1800, false}};
    const std::optional<TimeZone> v1 =
        TimeZone::FromTzif(Tzif('\0', {1000, 2000}, {1, 2}, offsets, ""));
    ASSERT_TRUE(v1);
    // Type 0 is daylight time, so it is passed over for type 1.
    EXPECT_EQ(v1->OffsetAt(999), -7200);  // before the first: the first standard-time type
    EXPECT_EQ(v1->OffsetAt(1000), -7200);
    EXPECT_EQ(v1->OffsetAt(1999), -7200);
    EXPECT_EQ(v1->OffsetAt(2000), 1800);
    EXPECT_EQ(v1->OffsetAt(5'000'000'000), 1800);  // no rule: the last type holds

    const std::optional<TimeZone> v2 =
        TimeZone::FromTzif(Tzif('2', {1000, 5'000'000'000}, {1, 2}, offsets, "<+03>-3"));
    ASSERT_TRUE(v2);
    EXPECT_EQ(v2->OffsetAt(4'999'999'999), -7200);
    // The last transition switches to type 2, which is 1800, yet the rule's three hours are
    // expected: the rule takes over from that very second.
    EXPECT_EQ(v2->OffsetAt(5'000'000'000), 3 * 3600);
}

TEST(TimeZoneFile, RefusesWhatIsNoZoneFile) {
    const std::vector<std::pair<int32_t, bool>> offsets = {{0, false}};
    const std::string good = Tzif('2', {1000}, {0}, offsets, "UTC0");
    // The undamaged file must be accepted first, or the refusals below would prove nothing.
    ASSERT_TRUE(TimeZone::FromTzif(good));
    // 43 is one byte short of a header. The first block takes 59 bytes, so 60 and the half length
    // of 64 both end inside the second header: a complete first block doesn't save a version 2
    // file.
    for (size_t cut : {size_t{0}, size_t{4}, size_t{43}, size_t{60}, good.size() / 2}) {
        EXPECT_FALSE(TimeZone::FromTzif(good.substr(0, cut))) << cut;
    }
    EXPECT_FALSE(TimeZone::FromTzif(Tzif('2', {1000}, {1}, offsets, "")));  // no type 1
    EXPECT_FALSE(TimeZone::FromTzif(Tzif('2', {}, {}, {}, "")));            // no types at all
    std::string huge = good;
    huge[35] = '\x7f';  // a transition count no file comes near
    EXPECT_FALSE(TimeZone::FromTzif(huge));
}

TEST(LocalTimeZone, AZoneThatIsNoRegularFileIsUtcWithoutWaiting) {
    // mkdtemp() writes the final name into this buffer, so it has to be a writable array.
    char folder[] = "/tmp/zorvane-zone-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/Fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string damaged = std::string(folder) + "/Damaged";
    // It begins like a zone file but ends well before the 44 bytes of a header.
    std::ofstream(damaged) << "TZif2 not really";
    const auto started = std::chrono::steady_clock::now();
    // Opening a FIFO for reading normally blocks until a writer turns up, and none ever does here.
    // A plain open would hang the test rather than fail it.
    EXPECT_EQ(LoadTimeZone("Fifo", folder).OffsetAt(1'800'000'000), 0);
    EXPECT_EQ(LoadTimeZone("Damaged", folder).OffsetAt(1'800'000'000), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    unlink(fifo.c_str());
    unlink(damaged.c_str());
    // rmdir() removes only an empty directory, so both files have to go first.
    rmdir(folder);
}

TEST(CivilTime, AgreesWithTheCLibrarysUtcArithmetic) {
    // The fixed seed gives the same moments on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const int64_t seconds = static_cast<int64_t>(random() % 20'000'000'000ULL) - 6'000'000'000;
        const time_t t = static_cast<time_t>(seconds);
        struct tm tm {};
        gmtime_r(&t, &tm);
        const WallTime civil = CivilFromSeconds(seconds);
        ASSERT_EQ(civil.year, tm.tm_year + 1900) << seconds;
        ASSERT_EQ(civil.month, tm.tm_mon + 1) << seconds;
        ASSERT_EQ(civil.day, tm.tm_mday) << seconds;
        ASSERT_EQ(civil.hour * 3600 + civil.minute * 60 + civil.second,
                  tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec)
            << seconds;
        ASSERT_EQ(WeekdayFromDays(FloorDiv(seconds, 86400)), tm.tm_wday);
        // The way back has to land on the same second, before 1970 as well as after.
        ASSERT_EQ(SecondsFromCivil(civil), seconds);
    }
    // Fields out of their range carry over as timegm() carries them.
    for (WallTime t : {WallTime{2026, 13, 1, 0, 0, 0}, WallTime{2026, 0, 31, 0, 0, 0},
                       WallTime{2024, 2, 30, 25, 61, 61}, WallTime{2025, -14, -3, -1, 0, -5}}) {
        struct tm tm {};
        tm.tm_year = t.year - 1900;
        tm.tm_mon = t.month - 1;
        tm.tm_mday = t.day;
        tm.tm_hour = t.hour;
        tm.tm_min = t.minute;
        tm.tm_sec = t.second;
        // The last row counts backwards: month -14 of 2025 is October 2023, day -3 of that is 27
        // September, and hour -1 with second -5 ends at 22:59:55 on 26 September.
        EXPECT_EQ(SecondsFromCivil(t), static_cast<int64_t>(timegm(&tm)));
    }
}

}  // namespace
}  // namespace zorvane
