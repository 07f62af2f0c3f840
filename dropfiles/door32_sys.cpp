// DOOR32.SYS: the 11 lines today's BBSes write for a native door. Line 1 says how the caller
// is connected (0 local, 1 serial, 2 telnet) and line 2 where: a handle of 2 or less means the
// door's standard input and output, a higher one a descriptor the BBS left open. The BBS never
// reads the file back, so nothing is written and no number has to survive a round trip.
#include <unistd.h>

#include <cctype>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "platform/console/sysop_terminal.h"
#include "platform/files/files.h"
#include "platform/line/caller_descriptors.h"

namespace zorvane {
namespace {

constexpr int kDoor32Lines = 11;
constexpr int kCommTypeLine = 1;
constexpr int kCommHandleLine = 2;
constexpr int kBaudLine = 3;
constexpr int kBbsNameLine = 4;
constexpr int kUserRecordLine = 5;
constexpr int kRealNameLine = 6;
constexpr int kAliasLine = 7;
constexpr int kSecurityLine = 8;
constexpr int kMinutesLine = 9;
constexpr int kEmulationLine = 10;
constexpr int kNodeLine = 11;

constexpr i16 kIllegalFunctionCall = 5;
constexpr i16 kTypeMismatch = 13;
constexpr i16 kInputPastEnd = 62;

constexpr long long kCommLocal = 0;
constexpr long long kCommTelnet = 2;
constexpr long long kHighestStandardHandle = 2;

// A whole number as a BBS writes one: an optional sign and digits, nothing else. Numbers past
// what any field holds are cut to 18 digits' worth, which every caller below clamps further.
std::optional<long long> WholeNumber(const std::string& line) {
    size_t at = 0;
    bool negative = false;
    if (at < line.size() && (line[at] == '-' || line[at] == '+')) negative = line[at++] == '-';
    if (at == line.size()) return std::nullopt;
    long long value = 0;
    for (; at < line.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(line[at]))) return std::nullopt;
        if (value < 100000000000000000LL) value = value * 10 + (line[at] - '0');
    }
    return negative ? -value : value;
}

// The caller's name, the time left and the line are what a session cannot do without: a file
// that stops before one of them, or leaves it empty, ends the session before the caller is
// reached.
void RequireLine(const DropLines& line, int number, const char* what) {
    if (number > line.Count()) {
        RaiseFailure(kInputPastEnd, 0,
                     "DOOR32.SYS ends after line " + std::to_string(line.Count()) +
                         ", before line " + std::to_string(number) + " (" + what + ")");
    }
    if (line[number].empty()) {
        RaiseFailure(kInputPastEnd, 0,
                     "DOOR32.SYS line " + std::to_string(number) + " (" + what + ") is empty");
    }
}

long long NumberOnLine(const DropLines& line, int number, const char* what) {
    const std::optional<long long> value = WholeNumber(line[number]);
    if (!value) {
        RaiseFailure(kTypeMismatch, 0,
                     "DOOR32.SYS line " + std::to_string(number) + " (" + what + ") \"" +
                         line[number] + "\" is not a number");
    }
    return *value;
}

// Names the line a field conversion failed on (a number too big for its field, say).
template <typename Convert>
auto OnLine(int number, const char* what, Convert&& convert) {
    try {
        return convert();
    } catch (RuntimeFailure& failure) {
        failure.detail =
            "DOOR32.SYS line " + std::to_string(number) + " (" + what + ") " + failure.detail;
        throw;
    }
}

i16 HeldTo16Bits(long long value) {
    if (value > std::numeric_limits<i16>::max()) return std::numeric_limits<i16>::max();
    if (value < std::numeric_limits<i16>::min()) return std::numeric_limits<i16>::min();
    return static_cast<i16>(value);
}

// The descriptors the caller would be on, as far as lines 1 and 2 tell; none for a local
// session. A line that cannot be read is taken as standard input and output, the common case.
std::vector<int> CallerDescriptors(const DropLines& line) {
    const std::optional<long long> type = WholeNumber(line[kCommTypeLine]);
    if (type && *type == kCommLocal) return {};
    const std::optional<long long> handle = WholeNumber(line[kCommHandleLine]);
    if (handle && *handle > kHighestStandardHandle && *handle <= std::numeric_limits<int>::max()) {
        return {static_cast<int>(*handle)};
    }
    return {0, 1};
}

// A BBS that hands the caller's pty over as the door's standard streams often makes it the
// door's controlling terminal too, which the SysOp's console took at start. The console lets
// go of it before anything is shown, failures included, so the caller never sees the SysOp's
// screen; and the SysOp's notes stay off standard error when that is the caller's line too.
void LeaveTheCallersTerminal(Door& door, const DropLines& line) {
    SysopTerminal* terminal = door.io.console.Terminal();
    const std::vector<int> callerFds = CallerDescriptors(line);
    for (int fd : callerFds) NoteCallerDescriptor(fd);
    if (terminal != nullptr && !callerFds.empty()) terminal->ReleaseIfOn(callerFds);
}

void ApplyLines(Door& door, const DropLines& line) {
    DoorSession& s = door.session;
    RequireLine(line, kCommTypeLine, "comm type");
    RequireLine(line, kCommHandleLine, "comm handle");
    const long long commType = NumberOnLine(line, kCommTypeLine, "comm type");
    if (commType < kCommLocal || commType > kCommTelnet) {
        RaiseFailure(kIllegalFunctionCall, 0,
                     "DOOR32.SYS line 1: comm type " + std::to_string(commType) +
                         " is not 0 (local), 1 (serial) or 2 (telnet)");
    }
    const long long handle = NumberOnLine(line, kCommHandleLine, "comm handle");
    if (handle > std::numeric_limits<int>::max()) {
        RaiseFailure(
            kIllegalFunctionCall, 0,
            "DOOR32.SYS line 2: comm handle " + line[kCommHandleLine] + " names no descriptor");
    }
    RequireLine(line, kRealNameLine, "the caller's name");
    RequireLine(line, kMinutesLine, "minutes left");

    s.bbs.systemName = line[kBbsNameLine];
    s.account.userRecord =
        OnLine(kUserRecordLine, "user record", [&] { return DropNumber16(line[kUserRecordLine]); });
    s.account.userName = line[kRealNameLine];
    s.account.aliasName = line[kAliasLine];
    s.account.securityLevel =
        OnLine(kSecurityLine, "security level", [&] { return DropNumber32(line[kSecurityLine]); });
    s.account.minutesAtEntry = HeldTo16Bits(NumberOnLine(line, kMinutesLine, "minutes left"));
    const i16 emulation =
        OnLine(kEmulationLine, "emulation", [&] { return DropNumber16(line[kEmulationLine]); });
    s.screen.graphicsAllowed = emulation >= 1 ? -1 : 0;
    s.bbs.nodeNumber = OnLine(kNodeLine, "node", [&] { return DropNumber16(line[kNodeLine]); });
    if (s.bbs.nodeNumber < 1) s.bbs.nodeNumber = 1;

    if (commType == kCommLocal) {
        s.port.comPort = 0;
        s.port.localMode = 1;
        s.port.connectSpeed = "LOCAL";
        s.port.portSpeed = "LOCAL";
        return;
    }
    // Serial or telnet, the caller comes as a byte stream, the way /FD takes it.
    s.port.comPort = 1;
    s.port.useFossil = 1;
    s.port.connectSpeed = line[kBaudLine];
    s.port.portSpeed = line[kBaudLine];
    door.io.port.UseInheritedDescriptor(handle > kHighestStandardHandle ? static_cast<int>(handle)
                                                                        : STDIN_FILENO);
}

}  // namespace

void ReadDoor32Sys(Door& door) {
    DoorSession& s = door.session;
    s.bbs.dropFileKind = dropkind::kDoor32Sys;
    CheckDropFileExists(door, s.bbs.dropFilePath, droploc::kDoor32Sys);
    AtLocation(droploc::kDoor32Sys, [&] {
        const DropLines lines = ReadDropLines(s.bbs.dropFilePath, kDoor32Lines);
        LeaveTheCallersTerminal(door, lines);
        ApplyLines(door, lines);
    });
    s.screen.displayOn = -1;
    s.account.timesOn = 1;
    s.account.lastCallDate = "01-01-80";
    LogonNow(door);
}

}  // namespace zorvane
