// GTUSER.BBS: one line, "<level code> <first> <last> <rates> <graphics> <last call> <limit A>
// <limit B> <HH:MM>". Nothing is written back: the BBS keeps its own copy.
#include "dropfiles/gt_user.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

constexpr int kMinutesPerDay = 1440;
constexpr size_t kLogonTimeLength = 5;  // HH:MM at the end of the line

// The one line holds the name and the time limits; the port is the configuration's.
constexpr AccountLine kAccountLines[] = {
    {1, "the caller's name and time limits"},
};

// The eight blanks that separate the fields. The one after the first time limit is looked for
// from two characters on, so a limit written with a sign blank in front stays whole.
std::array<size_t, 8> BlankPositions(std::string_view line) {
    std::array<size_t, 8> at{};
    size_t from = 0;
    for (size_t k = 0; k < at.size(); ++k) {
        at[k] = line.find(' ', from);
        if (at[k] == std::string_view::npos) {
            RaiseFailure(5, 0,
                         "GTUSER.BBS line has " + std::to_string(k) + " of its 8 field blanks");
        }
        from = at[k] + (k == 5 ? 2 : 1);
    }
    return at;
}

std::string FieldBetween(std::string_view line, size_t from, size_t to) {
    return std::string(TrimBlanks(line.substr(from, to - from)));
}

void ApplyRates(DoorSession& s, std::string_view rates) {
    const size_t comma = rates.find(',');
    if (comma != std::string_view::npos) {
        s.port.portSpeed = std::string(SkipBlanks(rates.substr(0, comma)));
        s.port.connectSpeed = std::string(TrimBlanks(rates.substr(comma + 1)));
    } else {
        s.port.connectSpeed = std::string(rates);
    }
    if (rates.find("LOCAL") != std::string_view::npos) {
        s.port.connectSpeed = "LOCAL";
        s.port.localMode = 1;
    }
}

i16 HeldToI16(long long value) {
    return static_cast<i16>(std::clamp<long long>(value, std::numeric_limits<i16>::min(),
                                                  std::numeric_limits<i16>::max()));
}

}  // namespace

i32 GtUserLevelOf(char code) {
    const int c = static_cast<unsigned char>(code);
    if (c >= '0' && c <= '9') return 110 - c;
    if (c >= 'A' && c <= 'Z') return 117 - c;
    if (c >= 'a' && c <= 'z') return 123 - c;
    return 63;
}

void ApplyGtUserLine(DoorSession& s, std::string_view line, int nowMinute) {
    const std::array<size_t, 8> b = BlankPositions(line);
    s.account.securityLevel = GtUserLevelOf(line[0]);
    s.account.firstName = FieldBetween(line, b[0], b[1]);
    s.account.lastName = FieldBetween(line, b[1], b[2]);
    if (s.account.lastName == ";") s.account.lastName = " ";
    ApplyRates(s, FieldBetween(line, b[2], b[3]));
    if (FieldBetween(line, b[3], b[4]) == "ANSI") s.screen.graphicsAllowed = -1;
    s.account.lastCallDate = FieldBetween(line, b[4], b[5]);
    const i16 limitA = DropNumber16(FieldBetween(line, b[5], b[6]));
    const i16 limitB = DropNumber16(FieldBetween(line, b[6], b[7]));
    s.account.logonTime = std::string(line.substr(line.size() - kLogonTimeLength));
    s.account.logonMinute = LogonMinuteOf(s.account.logonTime);

    // A caller who logged on before midnight has used the minutes up to it as well; a logon
    // time a little ahead of the door's clock (the BBS's clock runs fast) has used none.
    int used =
        ((nowMinute - s.account.logonMinute) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    if (used > kMinutesPerDay / 2) used = 0;
    s.account.minutesAtEntry = HeldToI16(static_cast<long long>(std::min(limitA, limitB)) - used);
    s.account.userName = s.account.firstName + " " + s.account.lastName;
}

void ReadGtUser(Door& door) {
    DoorSession& s = door.session;
    s.bbs.dropFileKind = dropkind::kGtUser;
    AtLocation(droploc::kGtUser, [&] {
        CheckDropFileExists(door, s.bbs.dropFilePath, droploc::kGtUser);
        const DropLines line = ReadDropLines(s.bbs.dropFilePath, 1);
        RequireAccountLines(s.bbs.dropFilePath, line, kAccountLines);
        const WallTime now = door.io.clock.Now();
        ApplyGtUserLine(s, line[1], now.hour * 60 + now.minute);
    });
    s.screen.displayOn = -1;
    s.account.timesOn = 1;  // the file has no count of calls
}

}  // namespace zorvane
