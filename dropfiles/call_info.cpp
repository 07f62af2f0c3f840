// CALLINFO.BBS: 36 text lines. The connect rate travels as a one-digit code in line 2; the
// reader turns it into the rate and the writer turns the rate back into its code.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "dropfiles/call_info_kept.h"
#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "dropfiles/drop_port.h"
#include "dropfiles/text_drop_files.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

constexpr int kCallInfoLines = 36;

// The lines without which a CALLINFO.BBS is no caller's account.
constexpr AccountLine kAccountLines[] = {
    {1, "the caller's name"},
    {5, "the minutes left"},
    {29, "the port"},
};

struct RateCode {
    std::string_view code;
    std::string_view rate;
};

constexpr std::array<RateCode, 6> kRateCodes = {{
    {"0", "2400"},
    {"1", "300"},
    {"2", "1200"},
    {"3", "9600"},
    {"4", "19200"},
    {"5", "LOCAL"},
}};

// Line 2 read: a code gives its rate; any other text is kept as the rate itself.
std::string RateOfCode(const std::string& line) {
    for (const RateCode& entry : kRateCodes) {
        if (line == entry.code) return std::string(entry.rate);
    }
    return line;
}

// Line 2 written: a rate of the table gives its code. A rate the table does not know (one the
// BBS wrote in place of a code, or a code it does not list) goes back as it was read, so the
// BBS finds its own text again and every later line keeps its place.
std::string CodeOfRate(const std::string& rate) {
    for (const RateCode& entry : kRateCodes) {
        if (rate == entry.rate) return std::string(entry.code);
    }
    return rate;
}

void ApplyLines(DoorSession& s, const DropLines& line) {
    CallInfoKept& kept = s.kept.Of<CallInfoKept>();
    s.account.userName = line[1];
    s.port.connectSpeed = RateOfCode(line[2]);
    if (line[2] == "5") s.port.localMode = true;
    s.account.city = line[3];
    s.account.securityLevel = DropNumber32(line[4]);
    s.account.minutesAtEntry = DropNumber16(line[5]);
    s.account.graphicsText = line[6];
    s.screen.graphicsAllowed = s.account.graphicsText == "COLOR";
    s.account.password = line[7];
    s.account.userRecord = DropNumber16(line[8]);
    s.writeBack.minutesUsed = DropNumber16(line[9]);
    kept.line10 = line[10];
    kept.line11 = line[11];
    s.account.logonTime = std::string(TrimBlanks(std::string_view(line[11]).substr(0, 5)));
    s.account.logonMinute = LogonMinuteOf(s.account.logonTime);
    s.account.conferencesRegistered = line[12];
    s.account.filesDownloadedToday = DropNumber32(line[13]);
    s.account.maxDailyDownloadK = DropNumber32(line[14]);
    s.account.dailyDownloadK = DropNumber32(line[15]);
    kept.line16 = DropNumber32(line[16]);
    s.account.homePhone = line[17];
    kept.line18 = line[18];
    s.account.lastCallDate = line[18].substr(0, 8);
    for (char& ch : s.account.lastCallDate) {
        if (ch == '/') ch = '-';
    }
    s.account.expertMode = line[19];
    s.account.defaultProtocol = line[20];
    s.account.lastFileScanDate = line[21];
    s.account.timesOn = DropNumber16(line[22]);
    s.account.pageLength = DropNumber16(line[23]);
    kept.line24 = line[24];
    s.account.totalUploads = DropNumber32(line[25]);
    s.account.totalDownloads = DropNumber32(line[26]);
    kept.line27 = line[27];
    kept.line28 = line[28];
    if (UpperAscii(TrimBlanks(kept.line28)) == "LOCAL") {
        s.port.connectSpeed = "LOCAL";
        s.port.localMode = true;
    }
    s.port.comPortName = line[29];
    ApplyPortRule(s);
    s.account.birthDate = line[30];
    s.bbs.nodeNumber = 1;
    if (!line[31].empty()) s.port.portSpeed = line[31];
    if (!line[32].empty()) kept.line32 = line[32];
    if (!line[33].empty()) {
        kept.line33 = line[33];
        if (kept.line33.find("MNP") != std::string::npos) s.port.errorCorrected = true;
    }
    if (!line[34].empty()) kept.line34 = line[34];
    if (!line[35].empty()) {
        const i16 node = DropNumber16(line[35]);
        s.bbs.nodeNumber = node < 1 ? 1 : node;
    }
    if (!line[36].empty()) kept.line36 = line[36];
}

std::vector<std::string> CallInfoLines(const DoorSession& s) {
    const CallInfoKept& kept = s.kept.Of<CallInfoKept>();
    return {
        s.account.userName,
        CodeOfRate(s.port.connectSpeed),
        s.account.city,
        DecimalText(s.account.securityLevel),
        DecimalText(s.writeBack.minutesLeft),
        s.account.graphicsText,
        s.account.password,
        DecimalText(s.account.userRecord),
        DecimalText(s.writeBack.minutesUsed),
        kept.line10,
        kept.line11,
        s.account.conferencesRegistered,
        DecimalText(s.account.filesDownloadedToday),
        DecimalText(s.account.maxDailyDownloadK),
        DecimalText(s.account.dailyDownloadK),
        DecimalText(kept.line16),
        s.account.homePhone,
        kept.line18,
        s.account.expertMode,
        s.account.defaultProtocol,
        s.account.lastFileScanDate,
        DecimalText(s.account.timesOn),
        DecimalText(s.account.pageLength),
        kept.line24,
        DecimalText(s.account.totalUploads),
        DecimalText(s.account.totalDownloads),
        kept.line27,
        kept.line28,
        s.port.comPortName,
        s.account.birthDate,
        s.port.portSpeed,
        kept.line32,
        kept.line33,
        kept.line34,
        DecimalText(s.bbs.nodeNumber),
        kept.line36,
    };
}

}  // namespace

std::string CallInfoText(const DoorSession& session) {
    return JoinTextLines(CallInfoLines(session));
}

void ReadCallInfo(Door& door) {
    DoorSession& s = door.session;
    s.bbs.dropFileKind = dropkind::kCallInfo;
    CheckDropFileExists(door, s.bbs.dropFilePath, droploc::kCallInfo);
    AtLocation(droploc::kCallInfo, [&] {
        const DropLines lines = ReadDropLines(s.bbs.dropFilePath, kCallInfoLines);
        RequireAccountLines(s.bbs.dropFilePath, lines, kAccountLines);
        ApplyLines(s, lines);
    });
    // A file without a logon time: the caller's time is counted from the door's start, not
    // from midnight, so the minutes used written back stay true.
    if (s.account.logonTime.empty()) LogonNow(door);
    s.screen.displayOn = true;
}

void WriteCallInfo(Door& door) {
    AtLocation(droploc::kWriteCallInfo,
               [&] { ReplaceFile(door.session.bbs.dropFilePath, CallInfoText(door.session)); });
}

}  // namespace zorvane
