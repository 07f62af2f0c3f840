// Reads arbitrary bytes as an SFDOORS.DAT. Whatever the file holds, the reader fills the
// session or fails at its own location; writing a session back after no games and reading it
// again gives the same caller, minutes and seconds gained.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dropfiles/drop_file_formats.h"
#include "fuzz_door.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvane;
    fuzz::ClearScratchFiles();
    fuzz::WriteScratchFile("SFDOORS.DAT",
                           std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::FuzzDoor f;
    DoorSession& s = f.door.session;
    s.dropFilePath = "SFDOORS.DAT";
    bool read = false;
    f.Run([&] {
        try {
            ReadSfDoors(f.door);
            read = true;
        } catch (const RuntimeFailure& failure) {
            if (failure.location != 120) std::abort();
            throw;
        }
    });
    if (!read) return 0;
    if (s.dropFileKind != dropkind::kSfDoors || s.sfDoorsLine16 % 60 != 0) std::abort();
    if (s.connectSpeed.empty()) std::abort();  // a rate, or LOCAL

    const DoorSession first = s;
    s.minutesLeft = s.minutesAtEntry;
    WriteSfDoors(f.door);
    ReadSfDoors(f.door);
    if (s.userName != first.userName || s.connectSpeed != first.connectSpeed ||
        s.minutesAtEntry != first.minutesAtEntry || s.securityLevel != first.securityLevel ||
        s.sfDoorsLine16 != first.sfDoorsLine16 || s.logonSecond != first.logonSecond ||
        s.errorCorrected != first.errorCorrected || s.ansiActive != first.ansiActive ||
        s.dorinfoLine13 != first.dorinfoLine13 || s.city != first.city) {
        std::abort();
    }
    return 0;
}
