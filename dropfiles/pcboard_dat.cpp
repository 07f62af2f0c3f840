/*
 * Works out where PCBOARD.DAT lies, reads its opening lines and copies two paths and one flag into
 * the session. The location is stored first, so the read and the failure text use the same path.
 * The kind and path of the drop file must already be in the session, since they decide the
 * location when PCBDAT names none.
 */
#include "dropfiles/pcboard_dat.h"

#include <cstdlib>

#include "dropfiles/drop_file_reading.h"
#include "platform/os/failure.h"
#include "platform/text/text.h"
#include "session/numeric_value.h"

namespace zorvane {
namespace {

constexpr int kUsersFileLine = 29;
constexpr int kCallerLogLine = 30;
constexpr int kSysopNextLine = 78;
constexpr std::string_view kUsersSysName = "USERS.SYS";

}  // namespace

std::string PcboardDatPathFor(const DoorSession& s) {
    const char* variable = std::getenv("PCBDAT");
    const std::string_view named = variable ? TrimBlanks(variable) : std::string_view{};
    if (!named.empty()) return std::string(named);
    if (s.bbs.dropFileKind == dropkind::kUsersSys) {
        const std::string_view path = s.bbs.dropFilePath;
        // The name is cut off by its length: "C:\PCB\USERS.SYS" has 16 characters, and 16 - 9 = 7
        // keeps "C:\PCB\". A path shorter than the name keeps nothing, because the unsigned
        // subtraction would wrap.
        const size_t keep =
            path.size() >= kUsersSysName.size() ? path.size() - kUsersSysName.size() : 0;
        return std::string(path.substr(0, keep)) + "PCBOARD.DAT";
    }
    const std::string_view path = TrimBlanks(s.bbs.dropFilePath);
    return std::string(path.substr(0, path.size() >= 3 ? path.size() - 3 : 0)) + "DAT";
}

void ReadPcboardDat(DoorSession& s) {
    s.bbs.pcboardDatPath = PcboardDatPathFor(s);
    const DropLines lines = ReadDropLines(s.bbs.pcboardDatPath, kPcboardDatLines, false);
    if (lines.Count() < kPcboardDatLines) {
        RaiseFailure(62, 0,
                     s.bbs.pcboardDatPath + ": input past end of file (" +
                         std::to_string(lines.Count()) + " of " + std::to_string(kPcboardDatLines) +
                         " lines)");
    }
    // DOS ignores blanks after a file name; a path line carried them to no purpose.
    s.bbs.usersFilePath = std::string(TrimBlanks(lines[kUsersFileLine]));
    s.bbs.callerLogPath = std::string(TrimBlanks(lines[kCallerLogLine]));
    // The flag is filled only when blank, so a character already taken from the node record
    // stands.
    if (std::string_view(TrimBlanks(s.writeBack.sysopNextFlag)).empty() &&
        NumericValue(lines[kSysopNextLine]) == -1) {
        s.writeBack.sysopNextFlag = "X";
    }
}

}  // namespace zorvane
