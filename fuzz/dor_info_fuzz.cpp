// Reads arbitrary bytes as a DORINFO1.DEF. Whatever the file holds, the reader fills the
// session or fails at its own location; a session it fills has a port of 1 to 15 or is
// local, and a node of at least 1. Writing it back must give a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dropfiles/drop_file_formats.h"
#include "fuzz_door.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvane;
    fuzz::ClearScratchFiles();
    fuzz::WriteScratchFile("DORINFO1.DEF",
                           std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::FuzzDoor f;
    DoorSession& s = f.door.session;
    s.bbs.dropFilePath = "DORINFO1.DEF";
    bool read = false;
    f.Run([&] {
        try {
            ReadDorInfo(f.door);
            read = true;
        } catch (const RuntimeFailure& failure) {
            if (failure.location != 40) std::abort();
            throw;
        }
    });
    if (!read) return 0;
    if (s.bbs.dropFileKind != dropkind::kDorInfo || s.bbs.nodeNumber != 1) std::abort();
    if (s.port.localMode == 1 ? (s.port.comPort != 0 || s.port.connectSpeed != "LOCAL")
                              : (s.port.comPort < 1 || s.port.comPort > 15)) {
        std::abort();
    }
    // What goes back reads back as the same caller.
    const DoorSession first = s;
    s.writeBack.minutesLeft = s.account.minutesAtEntry;
    WriteDorInfo(f.door);
    ReadDorInfo(f.door);
    if (s.account.userName != first.account.userName ||
        s.account.securityLevel != first.account.securityLevel ||
        s.account.minutesAtEntry != first.account.minutesAtEntry ||
        s.port.localMode != first.port.localMode || s.port.comPort != first.port.comPort ||
        s.account.city != first.account.city) {
        std::abort();
    }
    return 0;
}
