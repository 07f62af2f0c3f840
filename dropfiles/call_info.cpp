// CALLINFO.BBS: 36 text lines. The connect rate travels as a one-digit code in line 2; the
// reader turns it into the rate and the writer turns the rate back into its code.
#include <array>
#include <string>
#include <string_view>
#include <vector>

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
    s.userName = line[1];
    s.connectSpeed = RateOfCode(line[2]);
    if (line[2] == "5") s.localMode = 1;
    s.city = line[3];
    s.securityLevel = DropNumber32(line[4]);
    s.minutesAtEntry = DropNumber16(line[5]);
    s.graphicsText = line[6];
    s.graphicsAllowed = s.graphicsText == "COLOR" ? -1 : 0;
    s.password = line[7];
    s.userRecord = DropNumber16(line[8]);
    s.minutesUsed = DropNumber16(line[9]);
    s.callInfoLine10 = line[10];
    s.callInfoLine11 = line[11];
    s.logonTime = std::string(TrimBlanks(std::string_view(line[11]).substr(0, 5)));
    s.logonMinute = LogonMinuteOf(s.logonTime);
    s.conferencesRegistered = line[12];
    s.filesDownloadedToday = DropNumber32(line[13]);
    s.maxDailyDownloadK = DropNumber32(line[14]);
    s.dailyDownloadK = DropNumber32(line[15]);
    s.callInfoLine16 = DropNumber32(line[16]);
    s.homePhone = line[17];
    s.callInfoLine18 = line[18];
    s.lastCallDate = line[18].substr(0, 8);
    for (char& ch : s.lastCallDate) {
        if (ch == '/') ch = '-';
    }
    s.expertMode = line[19];
    s.defaultProtocol = line[20];
    s.lastFileScanDate = line[21];
    s.timesOn = DropNumber16(line[22]);
    s.pageLength = DropNumber16(line[23]);
    s.callInfoLine24 = line[24];
    s.totalUploads = DropNumber32(line[25]);
    s.totalDownloads = DropNumber32(line[26]);
    s.callInfoLine27 = line[27];
    s.callInfoLine28 = line[28];
    if (UpperAscii(TrimBlanks(s.callInfoLine28)) == "LOCAL") {
        s.connectSpeed = "LOCAL";
        s.localMode = 1;
    }
    s.comPortName = line[29];
    ApplyPortRule(s);
    s.birthDate = line[30];
    s.nodeNumber = 1;
    if (!line[31].empty()) s.portSpeed = line[31];
    if (!line[32].empty()) s.callInfoLine32 = line[32];
    if (!line[33].empty()) {
        s.callInfoLine33 = line[33];
        if (s.callInfoLine33.find("MNP") != std::string::npos) s.errorCorrected = -1;
    }
    if (!line[34].empty()) s.callInfoLine34 = line[34];
    if (!line[35].empty()) {
        const i16 node = DropNumber16(line[35]);
        s.nodeNumber = node < 1 ? 1 : node;
    }
    if (!line[36].empty()) s.callInfoLine36 = line[36];
}

std::vector<std::string> CallInfoLines(const DoorSession& s) {
    return {
        s.userName,
        CodeOfRate(s.connectSpeed),
        s.city,
        DecimalText(s.securityLevel),
        DecimalText(s.minutesLeft),
        s.graphicsText,
        s.password,
        DecimalText(s.userRecord),
        DecimalText(s.minutesUsed),
        s.callInfoLine10,
        s.callInfoLine11,
        s.conferencesRegistered,
        DecimalText(s.filesDownloadedToday),
        DecimalText(s.maxDailyDownloadK),
        DecimalText(s.dailyDownloadK),
        DecimalText(s.callInfoLine16),
        s.homePhone,
        s.callInfoLine18,
        s.expertMode,
        s.defaultProtocol,
        s.lastFileScanDate,
        DecimalText(s.timesOn),
        DecimalText(s.pageLength),
        s.callInfoLine24,
        DecimalText(s.totalUploads),
        DecimalText(s.totalDownloads),
        s.callInfoLine27,
        s.callInfoLine28,
        s.comPortName,
        s.birthDate,
        s.portSpeed,
        s.callInfoLine32,
        s.callInfoLine33,
        s.callInfoLine34,
        DecimalText(s.nodeNumber),
        s.callInfoLine36,
    };
}

}  // namespace

std::string CallInfoText(const DoorSession& session) {
    return JoinTextLines(CallInfoLines(session));
}

void ReadCallInfo(Door& door) {
    DoorSession& s = door.session;
    s.dropFileKind = dropkind::kCallInfo;
    CheckDropFileExists(door, s.dropFilePath, droploc::kCallInfo);
    AtLocation(droploc::kCallInfo, [&] {
        const DropLines lines = ReadDropLines(s.dropFilePath, kCallInfoLines);
        RequireAccountLines(s.dropFilePath, lines, kAccountLines);
        ApplyLines(s, lines);
    });
    // A file without a logon time: the caller's time is counted from the door's start, not
    // from midnight, so the minutes used written back stay true.
    if (s.logonTime.empty()) LogonNow(door);
    s.displayOn = -1;
}

void WriteCallInfo(Door& door) {
    AtLocation(droploc::kWriteCallInfo,
               [&] { ReplaceFile(door.session.dropFilePath, CallInfoText(door.session)); });
}

}  // namespace zorvane
