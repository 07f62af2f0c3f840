#pragma once
// The local time zone, read from the system's zone files (TZif) and the TZ variable the way
// the C library reads them, but without its zone code: that code pulls in scanf and the
// floating-point parsers, a tenth of every node's resident program.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane {

/// A POSIX TZ rule ("EST5EDT,M3.2.0,M11.1.0"): a standard offset and, optionally, a daylight
/// offset with the two moments of the year it starts and ends.
struct ZoneRule {
    /// When in its year a change falls: the day (as Jn, n or Mm.w.d) and the local time of day.
    struct Change {
        enum class Kind { kJulian, kZeroBased, kMonthWeekDay } kind = Kind::kMonthWeekDay;
        int day = 0;  ///< Jn: 1..365; n: 0..365; M: the weekday 0..6
        int month = 0;
        int week = 0;
        int32_t seconds = 7200;  ///< local time of day; may be negative or past 24 hours
    };
    int32_t standardOffset = 0;  ///< seconds east of UTC
    bool hasDaylight = false;
    int32_t daylightOffset = 0;
    Change start;
    Change end;

    /// Seconds east of UTC at `utcSeconds`.
    int32_t OffsetAt(int64_t utcSeconds) const;
};

/// Parses a TZ rule as the C library does; nothing when it is not one.
std::optional<ZoneRule> ParseZoneRule(std::string_view text);

/// A time zone: the transitions of a zone file, the rule that follows its last one, or only a
/// rule.
class TimeZone {
  public:
    /// UTC, which is what the C library falls back to.
    TimeZone() = default;
    static TimeZone FromRule(const ZoneRule& rule);
    /// Reads a TZif file's bytes (version 1 to 4); nothing when they are not one.
    static std::optional<TimeZone> FromTzif(std::string_view bytes);

    /// Seconds east of UTC at `utcSeconds`.
    int32_t OffsetAt(int64_t utcSeconds) const;

  private:
    std::vector<int64_t> transitions_;  ///< ascending
    std::vector<uint8_t> typeAfter_;    ///< the type in force from each transition on
    std::vector<int32_t> typeOffsets_;
    int32_t offsetBeforeFirst_ = 0;
    std::optional<ZoneRule> rule_;  ///< from the last transition on (or always, with none)
};

/// The zone the C library would use for the given TZ value (`nullptr`: TZ unset), with
/// `zoneDirectory` where named zones live: an unset TZ is /etc/localtime, an empty one UTC, a
/// name (with or without a leading ':') a file, a path as given; what is no readable zone file
/// is read as a rule, and what is neither is UTC.
TimeZone LoadTimeZone(const char* tz, const std::string& zoneDirectory);

/// The zone of this process's environment (TZ, TZDIR), loaded on first use.
const TimeZone& LocalTimeZone();

}  // namespace zorvane
