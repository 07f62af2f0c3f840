// TRIBBS.SYS: 18 lines read as the BBS wrote them, blanks and all (only the flags, the expert
// text and the SysOp's name are trimmed), so every line goes back exactly as it came unless the
// door changed its value.
#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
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
i16 TrimmedYes(std::string_view line) {
    return TrimBlanks(line) == "Y" ? i16{-1} : i16{0};
}

}  // namespace

void ReadTriBbs(Door& door) {
    DoorSession& s = door.session;
    s.dropFileKind = dropkind::kTriBbs;
    AtLocation(droploc::kTriBbs, [&] {
        CheckDropFileExists(door, s.dropFilePath, droploc::kTriBbs);
        const DropLines line = ReadDropLines(s.dropFilePath, kTriBbsLines, /*trimmed=*/false);
        RequireAccountLines(s.dropFilePath, line, kAccountLines);
        s.userRecord = DropNumber16(line[1]);
        s.userName = line[2];
        const size_t blank = s.userName.find(' ');
        if (blank != std::string::npos) s.firstName = s.userName.substr(0, blank);
        s.password = line[3];
        s.securityLevel = DropNumber32(line[4]);
        s.expertMode = std::string(TrimBlanks(line[5]));
        s.ansiActive = TrimmedYes(line[6]);
        s.minutesAtEntry = DropNumber16(line[7]);
        s.homePhone = line[8];
        s.city = line[9];
        s.birthDate = line[10];
        s.nodeNumber = DropNumber16(line[11]);
        s.comPort = DropNumber16(line[12]);
        s.connectSpeed = IsLocalRate(line[13]) ? std::string("LOCAL") : line[13];
        s.portSpeed = IsLocalRate(line[14]) ? s.connectSpeed : line[14];
        s.tribbsLine15 = line[15];
        s.errorCorrected = TrimmedYes(line[16]);
        s.systemName = line[17];
        s.sysopName = std::string(TrimBlanks(line[18]));
        const size_t sysopBlank = s.sysopName.find(' ');
        if (sysopBlank != std::string::npos) {
            s.sysopFirstName = s.sysopName.substr(0, sysopBlank);
            s.sysopLastName = s.sysopName.substr(sysopBlank + 1);
        }
    });
    s.displayOn = -1;
    LogonNow(door);
    s.timesOn = 1;
    s.lastCallDate = "01-01-80";
}

void WriteTriBbs(Door& door) {
    const DoorSession& s = door.session;
    AtLocation(droploc::kWriteTriBbs, [&] {
        const std::vector<std::string> lines = {
            DecimalText(s.userRecord),
            s.userName,
            s.password,
            DecimalText(s.securityLevel),
            s.expertMode,
            YesNoText(s.ansiActive),
            DecimalText(s.minutesLeft),
            s.homePhone,
            s.city,
            s.birthDate,
            DecimalText(s.nodeNumber),
            DecimalText(s.comPort),
            s.connectSpeed == "LOCAL" ? std::string("0") : s.connectSpeed,
            s.portSpeed == "LOCAL" ? std::string("0") : s.portSpeed,
            s.tribbsLine15,
            YesNoText(s.errorCorrected),
            s.systemName,
            s.sysopName,
        };
        ReplaceFile(s.dropFilePath, JoinTextLines(lines));
    });
}

}  // namespace zorvane
