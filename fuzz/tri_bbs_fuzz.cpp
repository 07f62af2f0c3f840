// Reads arbitrary bytes as a TRIBBS.SYS. Whatever the file holds, the reader fills the session
// or fails at its own location; the lines go back as they were read, so reading the written
// file again gives the same caller, blanks and all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dropfiles/drop_file_formats.h"
#include "fuzz_door.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvane;
    fuzz::ClearScratchFiles();
    fuzz::WriteScratchFile("TRIBBS.SYS",
                           std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::FuzzDoor f;
    DoorSession& s = f.door.session;
    s.bbs.dropFilePath = "TRIBBS.SYS";
    bool read = false;
    f.Run([&] {
        try {
            ReadTriBbs(f.door);
            read = true;
        } catch (const RuntimeFailure& failure) {
            if (failure.location != 73) std::abort();
            throw;
        }
    });
    if (!read) return 0;
    if (s.bbs.dropFileKind != dropkind::kTriBbs || s.screen.graphicsAllowed != 0) std::abort();

    const DoorSession first = s;
    s.writeBack.minutesLeft = s.account.minutesAtEntry;
    WriteTriBbs(f.door);
    ReadTriBbs(f.door);
    if (s.account.userName != first.account.userName ||
        s.account.password != first.account.password ||
        s.port.connectSpeed != first.port.connectSpeed ||
        s.account.minutesAtEntry != first.account.minutesAtEntry ||
        s.account.securityLevel != first.account.securityLevel ||
        s.screen.ansiActive != first.screen.ansiActive ||
        s.port.errorCorrected != first.port.errorCorrected ||
        s.bbs.systemName != first.bbs.systemName || s.bbs.sysopName != first.bbs.sysopName ||
        s.account.city != first.account.city) {
        std::abort();
    }
    return 0;
}
