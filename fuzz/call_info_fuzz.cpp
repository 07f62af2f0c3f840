// Reads arbitrary bytes as a CALLINFO.BBS. Whatever comes in, the reader fills the session or
// fails with a run-time failure; a session it read names a port of 1 to 15 or is local, on
// node 1 or above; and the 36 lines its writer builds read back to the very same file.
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

bool ReadAndRebuild(const std::string& bytes, std::string& rebuilt) {
    fuzz::WriteScratchFile("CALLINFO.BBS", bytes);
    fuzz::FuzzDoor fuzzDoor;
    DoorSession& s = fuzzDoor.door.session;
    s.bbs.dropFilePath = "CALLINFO.BBS";
    bool read = false;
    fuzzDoor.Run([&] {
        ReadCallInfo(fuzzDoor.door);
        read = true;
    });
    if (!read) return false;
    if (s.port.comPort < 0 || s.port.comPort > 15 || s.bbs.nodeNumber < 1) std::abort();
    if (s.port.comPort == 0 && (s.port.connectSpeed != "LOCAL" || s.port.localMode != 1))
        std::abort();
    rebuilt = CallInfoText(s);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zorvane::fuzz::ClearScratchFiles();
    std::string first;
    if (!ReadAndRebuild(std::string(reinterpret_cast<const char*>(data), size), first)) return 0;
    if (SplitTextLines(first).size() != 36) std::abort();
    std::string second;
    if (!ReadAndRebuild(first, second) || second != first) std::abort();
    return 0;
}
