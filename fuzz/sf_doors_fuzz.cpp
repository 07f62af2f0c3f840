// Reads arbitrary bytes as an SFDOORS.DAT. Whatever the file holds, the reader fills the
// session or fails at its own location; writing a session back after no games and reading it
// again gives the same caller, minutes and seconds gained.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/sf_doors_kept.h"
#include "fuzz_door.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvane;
    fuzz::ClearScratchFiles();
    fuzz::WriteScratchFile("SFDOORS.DAT",
                           std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::FuzzDoor f;
    DoorSession& s = f.door.session;
    s.bbs.dropFilePath = "SFDOORS.DAT";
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
    if (s.bbs.dropFileKind != dropkind::kSfDoors || s.kept.Of<SfDoorsKept>().line16 % 60 != 0)
        std::abort();
    if (s.port.connectSpeed.empty()) std::abort();  // a rate, or LOCAL

    const DoorSession first = s;
    s.writeBack.minutesLeft = s.account.minutesAtEntry;
    WriteSfDoors(f.door);
    ReadSfDoors(f.door);
    if (s.account.userName != first.account.userName ||
        s.port.connectSpeed != first.port.connectSpeed ||
        s.account.minutesAtEntry != first.account.minutesAtEntry ||
        s.account.securityLevel != first.account.securityLevel ||
        s.kept.Of<SfDoorsKept>().line16 != first.kept.Of<SfDoorsKept>().line16 ||
        s.account.logonSecond != first.account.logonSecond ||
        s.port.errorCorrected != first.port.errorCorrected ||
        s.screen.ansiActive != first.screen.ansiActive ||
        s.kept.Of<SfDoorsKept>().line33 != first.kept.Of<SfDoorsKept>().line33 ||
        s.account.city != first.account.city) {
        std::abort();
    }
    return 0;
}
