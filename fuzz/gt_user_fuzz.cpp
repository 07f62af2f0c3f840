// Reads arbitrary bytes as a GTUSER.BBS, and its first line straight through the line parser.
// Whatever the line holds, it is read or fails with 5 (too few blanks) or 6 (a number too big
// for its field), at 45 through the reader, which also refuses an empty file (62); a line read
// has its eight blanks, a level from 1 to 63, names and date taken from inside the line, and
// its last five characters as the logon time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/gt_user.h"
#include "fuzz_door.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace {

void CheckLine(std::string_view line) {
    using namespace zorvane;
    DoorSession s;
    try {
        ApplyGtUserLine(s, line, 12 * 60);
    } catch (const RuntimeFailure& failure) {
        if (failure.number != 5 && failure.number != 6) std::abort();
        return;
    }
    size_t blanks = 0;
    for (char c : line) blanks += c == ' ' ? 1 : 0;
    if (blanks < 8) std::abort();
    if (s.account.securityLevel < 1 || s.account.securityLevel > 63) std::abort();
    if (line.find(s.account.firstName) == std::string_view::npos) std::abort();
    if (s.account.lastName != " " && line.find(s.account.lastName) == std::string_view::npos)
        std::abort();
    if (line.find(s.account.lastCallDate) == std::string_view::npos) std::abort();
    if (line.substr(line.size() - 5) != s.account.logonTime) std::abort();
    if (s.port.localMode == 1 && s.port.connectSpeed != "LOCAL") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvane;
    fuzz::ClearScratchFiles();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = SplitTextLines(bytes);
    CheckLine(TrimBlanks(lines.empty() ? std::string_view{} : std::string_view(lines[0])));

    fuzz::WriteScratchFile("GTUSER.BBS", bytes);
    fuzz::FuzzDoor f;
    f.door.session.bbs.dropFilePath = "GTUSER.BBS";
    f.Run([&] {
        try {
            ReadGtUser(f.door);
        } catch (const RuntimeFailure& failure) {
            if ((failure.number != 5 && failure.number != 6 && failure.number != 62) ||
                failure.location != 45) {
                std::abort();
            }
            throw;
        }
    });
    return 0;
}
