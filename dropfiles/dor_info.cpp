// DORINFOx.DEF: 13 trimmed lines with the BBS, the SysOp, the port and rate, the caller's name,
// graphics, level and minutes. The x of the name is the node. Written back whole, the level and
// the minutes with a sign blank in front as the BBS wrote them.
#include <string>
#include <vector>

#include "dropfiles/dor_info_kept.h"
#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "session/numeric_value.h"

namespace zorvane {
namespace {

constexpr int kDorInfoLines = 13;
constexpr size_t kNameLength = 12;      // "DORINFO1.DEF"
constexpr size_t kNodeDigitInName = 7;  // the x of DORINFOx.DEF, counted from 0

// The lines without which a DORINFOx.DEF is no caller's account (a caller may have no last
// name, so line 8 may be empty).
constexpr AccountLine kAccountLines[] = {
    {4, "the port"},
    {7, "the caller's first name"},
    {12, "the minutes left"},
};

// "COM2" gives port 2; any port outside 1 to 15 (COM0 among them) means no caller on a line.
void ApplyPortRule(DoorSession& s) {
    if (s.port.comPortName.size() < 3) {
        RaiseFailure(5, 0, "DORINFO port text \"" + s.port.comPortName + "\" names no port");
    }
    s.port.comPort = NumericValue(std::string_view(s.port.comPortName).substr(3));
    if (s.port.comPort >= 1 && s.port.comPort <= 15) {
        s.port.localMode = false;
    } else {
        s.port.localMode = true;
        s.port.comPort = 0;
        s.port.connectSpeed = "LOCAL";
    }
}

// The node is the digit in DORINFOx.DEF; DORINFO.DEF (no digit) and DORINFO0.DEF are node 1.
i16 NodeOfPath(std::string_view path) {
    const std::string_view name =
        path.size() > kNameLength ? path.substr(path.size() - kNameLength) : path;
    if (name.size() <= kNodeDigitInName) return 1;
    const i16 node = DropNumber16(name.substr(kNodeDigitInName, 1));
    return node < 1 ? i16{1} : node;
}

// Levels and minutes go back as the BBS writes them: a blank where a minus sign would stand.
std::string SignBlankNumber(long long value) {
    return value < 0 ? DecimalText(value) : " " + DecimalText(value);
}

}  // namespace

void ReadDorInfo(Door& door) {
    DoorSession& s = door.session;
    DorInfoKept& kept = s.kept.Of<DorInfoKept>();
    s.bbs.dropFileKind = dropkind::kDorInfo;
    AtLocation(droploc::kDorInfo, [&] {
        CheckDropFileExists(door, s.bbs.dropFilePath, droploc::kDorInfo);
        const DropLines line = ReadDropLines(s.bbs.dropFilePath, kDorInfoLines);
        RequireAccountLines(s.bbs.dropFilePath, line, kAccountLines);
        s.bbs.systemName = line[1];
        kept.sysopFirst = line[2];
        kept.sysopLast = line[3];
        s.port.comPortName = line[4];
        kept.baudLine = line[5];
        // "2400 BAUD,N,8,1": the rate is the text before the first blank; a line that is only
        // the rate is the rate.
        const size_t blank = kept.baudLine.find(' ');
        s.port.connectSpeed = kept.baudLine.substr(0, blank);
        s.account.recordLockingText = line[6];
        s.account.firstName = line[7];
        s.account.lastName = line[8];
        s.account.userName = s.account.firstName + " " + s.account.lastName;
        s.account.city = line[9];
        s.account.graphicsText = line[10];
        s.screen.graphicsAllowed = SkipBlanks(s.account.graphicsText) != "0";
        s.account.securityLevel = DropNumber32(line[11]);
        s.account.minutesAtEntry = DropNumber16(line[12]);
        kept.line13 = line[13];
        ApplyPortRule(s);
        s.bbs.nodeNumber = NodeOfPath(s.bbs.dropFilePath);
    });
    s.screen.displayOn = true;
    s.port.portSpeed = s.port.connectSpeed;
    LogonNow(door);
    s.account.timesOn = 1;
    s.account.lastCallDate = "01-01-80";
}

void WriteDorInfo(Door& door) {
    const DoorSession& s = door.session;
    const DorInfoKept& kept = s.kept.Of<DorInfoKept>();
    AtLocation(droploc::kWriteDorInfo, [&] {
        std::vector<std::string> lines = {
            std::string(s.bbs.systemName.substr(0, s.bbs.systemName.find_last_not_of(' ') + 1)),
            kept.sysopFirst,
            kept.sysopLast,
            s.port.localMode ? std::string("COM0") : s.port.comPortName,
            kept.baudLine,
            s.account.recordLockingText,
            s.account.firstName,
            s.account.lastName,
            s.account.city,
            s.account.graphicsText,
            SignBlankNumber(s.account.securityLevel),
            SignBlankNumber(s.writeBack.minutesLeft),
        };
        if (!kept.line13.empty()) lines.push_back(kept.line13);
        ReplaceFile(s.bbs.dropFilePath, JoinTextLines(lines));
    });
}

}  // namespace zorvane
