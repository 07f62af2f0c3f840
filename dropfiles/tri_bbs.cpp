// TRIBBS.SYS: 18 lines read as the BBS wrote them, blanks and all (only the flags, the expert
// text and the SysOp's name are trimmed), so every line goes back exactly as it came unless the
// door changed its value.
#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "dropfiles/tri_bbs_kept.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

constexpr int kTriBbsLines = 18;

// The lines without which a TRIBBS.SYS is no caller's account.
constexpr AccountLine kAccountLines[] = {
    {2, "the caller's name"},
    {7, "the minutes left"},
    {12, "the port"},
};

// A rate line of "0" means no caller on a line; a blank after the 0 does not make it a rate.
bool IsLocalRate(std::string_view line) {
    return TrimBlanks(line) == "0";
}

// "Y" for a flag that is on, taken without the blanks around it.
bool TrimmedYes(std::string_view line) {
    return TrimBlanks(line) == "Y";
}

}  // namespace

void ReadTriBbs(Door& door) {
    DoorSession& s = door.session;
    s.bbs.dropFileKind = dropkind::kTriBbs;
    AtLocation(droploc::kTriBbs, [&] {
        CheckDropFileExists(door, s.bbs.dropFilePath, droploc::kTriBbs);
        const DropLines line = ReadDropLines(s.bbs.dropFilePath, kTriBbsLines, /*trimmed=*/false);
        RequireAccountLines(s.bbs.dropFilePath, line, kAccountLines);
        s.account.userRecord = DropNumber16(line[1]);
        s.account.userName = line[2];
        const size_t blank = s.account.userName.find(' ');
        if (blank != std::string::npos) s.account.firstName = s.account.userName.substr(0, blank);
        s.account.password = line[3];
        s.account.securityLevel = DropNumber32(line[4]);
        s.account.expertMode = std::string(TrimBlanks(line[5]));
        s.screen.ansiActive = TrimmedYes(line[6]);
        s.account.minutesAtEntry = DropNumber16(line[7]);
        s.account.homePhone = line[8];
        s.account.city = line[9];
        s.account.birthDate = line[10];
        s.bbs.nodeNumber = DropNumber16(line[11]);
        s.port.comPort = DropNumber16(line[12]);
        s.port.connectSpeed = IsLocalRate(line[13]) ? std::string("LOCAL") : line[13];
        s.port.portSpeed = IsLocalRate(line[14]) ? s.port.connectSpeed : line[14];
        s.kept.Of<TriBbsKept>().line15 = line[15];
        s.port.errorCorrected = TrimmedYes(line[16]);
        s.bbs.systemName = line[17];
        s.bbs.sysopName = std::string(TrimBlanks(line[18]));
        const size_t sysopBlank = s.bbs.sysopName.find(' ');
        if (sysopBlank != std::string::npos) {
            s.bbs.sysopFirstName = s.bbs.sysopName.substr(0, sysopBlank);
            s.bbs.sysopLastName = s.bbs.sysopName.substr(sysopBlank + 1);
        }
    });
    s.screen.displayOn = true;
    LogonNow(door);
    s.account.timesOn = 1;
    s.account.lastCallDate = "01-01-80";
}

void WriteTriBbs(Door& door) {
    const DoorSession& s = door.session;
    AtLocation(droploc::kWriteTriBbs, [&] {
        const std::vector<std::string> lines = {
            DecimalText(s.account.userRecord),
            s.account.userName,
            s.account.password,
            DecimalText(s.account.securityLevel),
            s.account.expertMode,
            YesNoText(s.screen.ansiActive),
            DecimalText(s.writeBack.minutesLeft),
            s.account.homePhone,
            s.account.city,
            s.account.birthDate,
            DecimalText(s.bbs.nodeNumber),
            DecimalText(s.port.comPort),
            s.port.connectSpeed == "LOCAL" ? std::string("0") : s.port.connectSpeed,
            s.port.portSpeed == "LOCAL" ? std::string("0") : s.port.portSpeed,
            s.kept.Of<TriBbsKept>().line15,
            YesNoText(s.port.errorCorrected),
            s.bbs.systemName,
            s.bbs.sysopName,
        };
        ReplaceFile(s.bbs.dropFilePath, JoinTextLines(lines));
    });
}

}  // namespace zorvane
