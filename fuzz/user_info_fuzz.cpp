// Reads arbitrary bytes as a USERINFO.DAT beside a well-formed DOOR.SYS. Whatever comes in,
// the reader fills the session or fails with a run-time failure, and the file its writer builds
// reads back to the very same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/text_drop_files.h"
#include "fuzz/fuzz_door.h"
#include "platform/files/files.h"

namespace {

using namespace zorvane;

constexpr std::string_view kDoorSys =
    "COM1:\r\n2400\r\n8\r\n1\r\n2400\r\nY\r\nN\r\nN\r\nN\r\nAnn Lindqvist\r\nMalmo\r\n"
    "1\r\n2\r\nPW\r\n50\r\n3\r\n12/20/26\r\n2700\r\n45\r\nGR\r\n24\r\nN\r\n1\r\n1\r\n"
    "12/31/27\r\n7\r\nZ\r\n0\r\n0\r\n0\r\n100\r\n04/15/71\r\n";

bool ReadAndRebuild(const std::string& bytes, std::string& rebuilt) {
    fuzz::WriteScratchFile("DOOR.SYS", kDoorSys);
    fuzz::WriteScratchFile("USERINFO.DAT", bytes);
    fuzz::FuzzDoor fuzzDoor;
    DoorSession& s = fuzzDoor.door.session;
    bool read = false;
    fuzzDoor.Run([&] {
        s.bbs.dropFilePath = "DOOR.SYS";
        ReadDoorSys(fuzzDoor.door);
        s.bbs.dropFilePath = "USERINFO.DAT";
        ReadUserInfo(fuzzDoor.door);
        read = true;
    });
    if (!read) return false;
    if (s.bbs.dropFileKind != dropkind::kUserInfo || s.account.logonTime.empty()) std::abort();
    rebuilt = UserInfoText(s);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zorvane::fuzz::ClearScratchFiles();
    std::string first;
    if (!ReadAndRebuild(std::string(reinterpret_cast<const char*>(data), size), first)) return 0;
    if (SplitTextLines(first).size() != 19) std::abort();
    std::string second;
    if (!ReadAndRebuild(first, second) || second != first) std::abort();
    return 0;
}
