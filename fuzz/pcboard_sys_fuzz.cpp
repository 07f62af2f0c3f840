// Reads a PCBoard node from arbitrary bytes: the input is split into PCBOARD.SYS, PCBOARD.DAT
// and the users file (see pcboard_fuzz_input.h). Whatever they hold, the reader fills the
// session from inside the records or fails with a run-time failure or the end of the program;
// a session that was read is written back (normally or as a log-off, as the options byte says)
// into the same scratch files, which either succeeds or fails the same way.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/pcboard_sys_record.h"
#include "fuzz/fuzz_door.h"
#include "fuzz/pcboard_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvane;
    fuzz::ClearScratchFiles();
    static const bool noPcbDat = [] { return ::unsetenv("PCBDAT") == 0; }();
    (void)noPcbDat;

    fuzz::PcboardFuzzInput input(data, size);
    const uint8_t options = input.Options();
    const std::string_view node = input.Part();
    const std::string_view dat = input.Part();
    const std::string_view users = input.Rest();
    fuzz::WriteScratchFile("PCBOARD.SYS", node);
    fuzz::WriteScratchFile("PCBOARD.DAT", fuzz::ScratchPcboardDat(dat));
    fuzz::WriteScratchFile("USERS", users);

    fuzz::FuzzDoor fuzzDoor;
    DoorSession& s = fuzzDoor.door.session;
    s.bbs.dropFilePath = "PCBOARD.SYS";
    s.bbs.doorName = "Zorvane ";
    bool read = false;
    fuzzDoor.Run([&] {
        ReadPcboardSys(fuzzDoor.door);
        read = true;
    });
    if (!read) return 0;
    if (node.size() < s.kept.Of<PcboardSysKept>().image.size() ||
        std::memcmp(s.kept.Of<PcboardSysKept>().image.data(), node.data(),
                    s.kept.Of<PcboardSysKept>().image.size()) != 0) {
        std::abort();  // a session read from anything but the node record's bytes
    }
    if (s.port.comPort < 0 || s.port.comPort > 9 || s.bbs.nodeNumber < 0 || s.bbs.nodeNumber > 255)
        std::abort();

    s.writeBack.logoffOnExit = (options & 1) != 0;
    s.writeBack.minutesLeft = static_cast<i16>(options * 3);
    if (options & 2) s.account.securityLevel += 200;  // now and then past its byte
    fuzzDoor.Run([&] { WritePcboardSys(fuzzDoor.door); });
    return 0;
}
