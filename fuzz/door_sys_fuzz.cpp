// Reads arbitrary bytes as a DOOR.SYS. Whatever comes in, the reader fills the session or
// fails with a run-time failure; a session it read names a port of 1 to 15 or is local; and
// the file its writer builds reads back to the same file (the last-call date aside, which is
// re-cut on every read).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/text_drop_files.h"
#include "fuzz/fuzz_door.h"
#include "platform/files/files.h"

namespace {

using namespace zorvane;

// Reads DOOR.SYS into a fresh session and builds the file its writer would write; false when the
// read failed.
bool ReadAndRebuild(const std::string& bytes, std::string& rebuilt) {
    fuzz::WriteScratchFile("DOOR.SYS", bytes);
    fuzz::FuzzDoor fuzzDoor;
    DoorSession& s = fuzzDoor.door.session;
    s.bbs.dropFilePath = "DOOR.SYS";
    bool read = false;
    fuzzDoor.Run([&] {
        ReadDoorSys(fuzzDoor.door);
        read = true;
    });
    if (!read) return false;
    if (s.port.comPort < 0 || s.port.comPort > 15) std::abort();
    if (s.port.comPort == 0 && (s.port.connectSpeed != "LOCAL" || s.port.localMode != 1))
        std::abort();
    if (s.account.logonTime.empty()) std::abort();
    rebuilt = DoorSysText(s);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zorvane::fuzz::ClearScratchFiles();
    std::string first;
    if (!ReadAndRebuild(std::string(reinterpret_cast<const char*>(data), size), first)) return 0;
    std::string second;
    if (!ReadAndRebuild(first, second)) std::abort();
    std::vector<std::string> a = SplitTextLines(first), b = SplitTextLines(second);
    if (a.size() != b.size()) std::abort();
    for (size_t n = 0; n < a.size(); ++n) {
        if (n != 16 && a[n] != b[n]) std::abort();
    }
    return 0;
}
