#include "platform/os/time_zone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/os/civil_time.h"

namespace zorvane {

namespace {

constexpr int32_t kSecondsPerDay = 86400;
// Zone files are a few kilobytes; anything far larger is not one.
constexpr size_t kLargestZoneFile = 256 * 1024;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Digits at the front of `text`, taken off it; nothing when there are none. No field of a rule
// needs more than four digits: larger values are held at 9999, so sums of them stay in range.
std::optional<int32_t> TakeNumber(std::string_view& text) {
    size_t used = 0;
    int64_t value = 0;
    while (used < text.size() && IsDigit(text[used])) {
        value = std::min<int64_t>(value * 10 + (text[used] - '0'), 9999);
        ++used;
    }
    if (used == 0) return std::nullopt;
    text.remove_prefix(used);
    return static_cast<int32_t>(value);
}

// "hh[:mm[:ss]]", each part as far as it is there; nothing when even the hours are missing.
struct ClockParts {
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
};
std::optional<ClockParts> TakeClock(std::string_view& text) {
    ClockParts parts;
    const std::optional<int32_t> hours = TakeNumber(text);
    if (!hours) return std::nullopt;
    parts.hours = *hours;
    for (int32_t* field : {&parts.minutes, &parts.seconds}) {
        if (text.size() < 2 || text[0] != ':' || !IsDigit(text[1])) break;
        text.remove_prefix(1);
        *field = *TakeNumber(text);
    }
    return parts;
}

// A zone's name: three or more letters, or "<...>" around three or more letters, digits and
// signs.
bool TakeName(std::string_view& text) {
    size_t letters = 0;
    while (letters < text.size() && IsLetter(text[letters])) ++letters;
    if (letters >= 3) {
        text.remove_prefix(letters);
        return true;
    }
    if (text.empty() || text[0] != '<') return false;
    size_t end = 1;
    while (end < text.size() &&
           (IsLetter(text[end]) || IsDigit(text[end]) || text[end] == '+' || text[end] == '-')) {
        ++end;
    }
    if (end >= text.size() || text[end] != '>' || end - 1 < 3) return false;
    text.remove_prefix(end + 1);
    return true;
}

// An offset as TZ writes it, hours west of UTC ("5", "-3:30"), as seconds east.
std::optional<int32_t> TakeOffset(std::string_view& text) {
    int32_t sign = -1;
    std::string_view rest = text;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        sign = rest[0] == '-' ? 1 : -1;
        rest.remove_prefix(1);
    }
    const std::optional<ClockParts> parts = TakeClock(rest);
    if (!parts) return std::nullopt;
    text = rest;
    return sign * (std::min(parts->seconds, 59) + std::min(parts->minutes, 59) * 60 +
                   std::min(parts->hours, 24) * 3600);
}

// One change of a rule: ",Jn", ",n" or ",Mm.w.d", then an optional "/time".
bool TakeChange(std::string_view& text, ZoneRule::Change& change, bool isStart) {
    using Kind = ZoneRule::Change::Kind;
    if (!text.empty() && text[0] == ',') text.remove_prefix(1);
    ZoneRule::Change parsed;
    if (!text.empty() && (text[0] == 'J' || IsDigit(text[0]))) {
        parsed.kind = text[0] == 'J' ? Kind::kJulian : Kind::kZeroBased;
        if (parsed.kind == Kind::kJulian) text.remove_prefix(1);
        const std::optional<int32_t> day = TakeNumber(text);
        if (!day || *day > 365 || (parsed.kind == Kind::kJulian && *day == 0)) return false;
        parsed.day = *day;
    } else if (!text.empty() && text[0] == 'M') {
        text.remove_prefix(1);
        parsed.kind = Kind::kMonthWeekDay;
        const std::optional<int32_t> month = TakeNumber(text);
        if (!month || text.empty() || text[0] != '.') return false;
        text.remove_prefix(1);
        const std::optional<int32_t> week = TakeNumber(text);
        if (!week || text.empty() || text[0] != '.') return false;
        text.remove_prefix(1);
        const std::optional<int32_t> day = TakeNumber(text);
        if (!day || *month < 1 || *month > 12 || *week < 1 || *week > 5 || *day > 6) return false;
        parsed.month = *month;
        parsed.week = *week;
        parsed.day = *day;
    } else if (text.empty()) {
        // A daylight zone with no rule follows the United States' rule of 2007.
        parsed.kind = Kind::kMonthWeekDay;
        parsed.month = isStart ? 3 : 11;
        parsed.week = isStart ? 2 : 1;
        parsed.day = 0;
    } else {
        return false;
    }
    if (!text.empty() && text[0] != '/' && text[0] != ',') return false;
    if (!text.empty() && text[0] == '/') {
        text.remove_prefix(1);
        if (text.empty()) return false;
        const bool negative = text[0] == '-';
        if (negative) text.remove_prefix(1);
        ClockParts parts{2, 0, 0};
        if (const std::optional<ClockParts> given = TakeClock(text)) parts = *given;
        parsed.seconds =
            (negative ? -1 : 1) * (parts.hours * 3600 + parts.minutes * 60 + parts.seconds);
    }
    change = parsed;
    return true;
}

// Seconds since 1970 (UTC) of the change in `year`, the rule's local time taken at `offset`.
int64_t ChangeMoment(const ZoneRule::Change& change, int64_t year, int32_t offset) {
    using Kind = ZoneRule::Change::Kind;
    const int64_t yearStart = DaysFromCivil(year, 1, 1);
    int64_t day = yearStart;
    switch (change.kind) {
        case Kind::kJulian:  // 1..365, the leap day never counted
            day += change.day - 1 + (change.day >= 60 && IsLeapYear(year) ? 1 : 0);
            break;
        case Kind::kZeroBased:
            day += change.day;
            break;
        case Kind::kMonthWeekDay: {
            const int64_t first = DaysFromCivil(year, change.month, 1);
            const int64_t length = DaysFromCivil(year, change.month + 1, 1) - first;
            int64_t into = change.day - WeekdayFromDays(first);
            if (into < 0) into += 7;
            for (int week = 1; week < change.week && into + 7 < length; ++week) into += 7;
            day = first + into;
            break;
        }
    }
    return day * kSecondsPerDay + change.seconds - offset;
}

uint32_t Big32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

int64_t Big64(std::string_view bytes, size_t at) {
    return static_cast<int64_t>(static_cast<uint64_t>(Big32(bytes, at)) << 32 |
                                Big32(bytes, at + 4));
}

struct TzifCounts {
    uint32_t isUt, isStd, leaps, times, types, chars;
};

std::optional<TzifCounts> ReadHeader(std::string_view bytes, size_t at) {
    if (bytes.size() < at + 44 || bytes.substr(at, 4) != "TZif") return std::nullopt;
    TzifCounts counts{Big32(bytes, at + 20), Big32(bytes, at + 24), Big32(bytes, at + 28),
                      Big32(bytes, at + 32), Big32(bytes, at + 36), Big32(bytes, at + 40)};
    // A count no zone file comes near would only overflow the sizes below.
    for (uint32_t count :
         {counts.isUt, counts.isStd, counts.leaps, counts.times, counts.types, counts.chars}) {
        if (count > kLargestZoneFile) return std::nullopt;
    }
    return counts;
}

size_t DataLength(const TzifCounts& c, size_t timeSize) {
    return c.times * timeSize + c.times + c.types * 6 + c.chars + c.leaps * (timeSize + 4) +
           c.isStd + c.isUt;
}

std::optional<std::string> ReadZoneFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::string bytes;
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
              static_cast<uint64_t>(status.st_size) <= kLargestZoneFile;
    if (ok) {
        bytes.resize(static_cast<size_t>(status.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
    }
    close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

}  // namespace

int32_t ZoneRule::OffsetAt(int64_t utcSeconds) const {
    if (!hasDaylight) return standardOffset;
    // The changes of the year the moment falls in, counted in UTC, as the C library counts it.
    const int64_t year = CivilFromSeconds(utcSeconds).year;
    const int64_t starts = ChangeMoment(start, year, standardOffset);
    const int64_t ends = ChangeMoment(end, year, daylightOffset);
    // South of the equator daylight time runs over the new year.
    const bool daylight = starts > ends ? (utcSeconds < ends || utcSeconds >= starts)
                                        : (utcSeconds >= starts && utcSeconds < ends);
    return daylight ? daylightOffset : standardOffset;
}

std::optional<ZoneRule> ParseZoneRule(std::string_view text) {
    ZoneRule rule;
    if (!TakeName(text)) return std::nullopt;
    const std::optional<int32_t> standard = TakeOffset(text);
    if (!standard) return std::nullopt;
    rule.standardOffset = *standard;
    if (text.empty() || !TakeName(text)) return rule;
    rule.hasDaylight = true;
    const std::optional<int32_t> daylight = TakeOffset(text);
    rule.daylightOffset = daylight ? *daylight : rule.standardOffset + 3600;
    // Changes that do not parse leave the zone on standard time rather than guess at them.
    if (!TakeChange(text, rule.start, true) || !TakeChange(text, rule.end, false)) {
        rule.hasDaylight = false;
    }
    return rule;
}

TimeZone TimeZone::FromRule(const ZoneRule& rule) {
    TimeZone zone;
    zone.rule_ = rule;
    zone.offsetBeforeFirst_ = rule.standardOffset;
    return zone;
}

std::optional<TimeZone> TimeZone::FromTzif(std::string_view bytes) {
    std::optional<TzifCounts> counts = ReadHeader(bytes, 0);
    if (!counts) return std::nullopt;
    const char version = bytes[4];
    size_t at = 44;
    size_t timeSize = 4;
    if (version >= '2') {
        // The 64-bit data that follows the version 1 block is the one that counts.
        at += DataLength(*counts, 4);
        counts = ReadHeader(bytes, at);
        if (!counts) return std::nullopt;
        at += 44;
        timeSize = 8;
    }
    const TzifCounts& c = *counts;
    if (c.types == 0 || bytes.size() < at + DataLength(c, timeSize)) return std::nullopt;

    TimeZone zone;
    zone.transitions_.reserve(c.times);
    for (uint32_t i = 0; i < c.times; ++i) {
        const size_t where = at + i * timeSize;
        zone.transitions_.push_back(timeSize == 8 ? Big64(bytes, where)
                                                  : static_cast<int32_t>(Big32(bytes, where)));
    }
    at += c.times * timeSize;
    zone.typeAfter_.reserve(c.times);
    for (uint32_t i = 0; i < c.times; ++i) {
        const auto type = static_cast<unsigned char>(bytes[at + i]);
        if (type >= c.types) return std::nullopt;
        zone.typeAfter_.push_back(type);
    }
    at += c.times;
    std::vector<bool> daylight;
    for (uint32_t i = 0; i < c.types; ++i) {
        zone.typeOffsets_.push_back(static_cast<int32_t>(Big32(bytes, at + i * 6)));
        daylight.push_back(bytes[at + i * 6 + 4] != 0);
    }
    at += c.types * 6;
    // Before the first transition: the first standard-time type (the first of all when every
    // one is daylight time), as the C library chooses.
    const auto standard = std::find(daylight.begin(), daylight.end(), false);
    zone.offsetBeforeFirst_ =
        zone.typeOffsets_[standard == daylight.end() ? 0 : standard - daylight.begin()];

    at += c.chars + c.leaps * (timeSize + 4) + c.isStd + c.isUt;
    if (timeSize == 8 && at < bytes.size() && bytes[at] == '\n') {
        const size_t end = bytes.find('\n', at + 1);
        if (end != std::string_view::npos && end > at + 1) {
            // A footer that is no rule stands for UTC, as the C library reads it.
            zone.rule_ = ParseZoneRule(bytes.substr(at + 1, end - at - 1)).value_or(ZoneRule{});
        }
    }
    return zone;
}

int32_t TimeZone::OffsetAt(int64_t utcSeconds) const {
    // A zone given only as a rule has no types; a zone file's rule counts only from its last
    // transition on (a file without transitions keeps its first standard type, as the C
    // library reads it).
    if (typeOffsets_.empty()) return rule_ ? rule_->OffsetAt(utcSeconds) : 0;
    if (transitions_.empty() || utcSeconds < transitions_.front()) return offsetBeforeFirst_;
    if (rule_ && utcSeconds >= transitions_.back()) return rule_->OffsetAt(utcSeconds);
    const size_t after = std::upper_bound(transitions_.begin(), transitions_.end(), utcSeconds) -
                         transitions_.begin();
    return typeOffsets_[typeAfter_[after - 1]];
}

TimeZone LoadTimeZone(const char* tz, const std::string& zoneDirectory) {
    std::string name = tz == nullptr ? "/etc/localtime" : tz;
    if (tz != nullptr && name.empty()) name = "Universal";
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    const std::string path = !name.empty() && name[0] == '/' ? name : zoneDirectory + "/" + name;
    if (const std::optional<std::string> bytes = ReadZoneFile(path)) {
        if (std::optional<TimeZone> zone = TimeZone::FromTzif(*bytes)) return std::move(*zone);
    }
    if (tz == nullptr) return TimeZone();
    if (std::optional<ZoneRule> rule = ParseZoneRule(name)) return TimeZone::FromRule(*rule);
    return TimeZone();
}

const TimeZone& LocalTimeZone() {
    static const TimeZone zone = [] {
        const char* directory = std::getenv("TZDIR");
        return LoadTimeZone(std::getenv("TZ"), directory != nullptr && *directory != '\0'
                                                   ? directory
                                                   : "/usr/share/zoneinfo");
    }();
    return zone;
}

}  // namespace zorvane
