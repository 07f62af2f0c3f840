// Reads a USERS.SYS session from arbitrary bytes: the input is split into USERS.SYS,
// PCBOARD.SYS, PCBOARD.DAT and the users file (see pcboard_fuzz_input.h). Whatever they hold,
// the reader fills the session from inside the records of the layout of the version read, or
// fails with a run-time failure or the end of the program; a session that was read is written
// back (normally or as a log-off, remote or local, as the options byte says) into the same
// scratch files, and anything USERS.SYS held after the record stays as it was.
#include <cstdint>
#include <cstdlib>

#include "dropfiles/drop_file_formats.h"
#include "fuzz/fuzz_door.h"
#include "fuzz/pcboard_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvane;
    fuzz::ClearScratchFiles();
    static const bool noPcbDat = [] { return ::unsetenv("PCBDAT") == 0; }();
    (void)noPcbDat;

    fuzz::PcboardFuzzInput input(data, size);
    const uint8_t options = input.Options();
    const std::string_view account = input.Part();
    const std::string_view node = input.Part();
    const std::string_view dat = input.Part();
    const std::string_view users = input.Rest();
    fuzz::WriteScratchFile("USERS.SYS", account);
    fuzz::WriteScratchFile("PCBOARD.SYS", node);
    fuzz::WriteScratchFile("PCBOARD.DAT", fuzz::ScratchPcboardDat(dat));
    fuzz::WriteScratchFile("USERS", users);

    fuzz::FuzzDoor fuzzDoor;
    DoorSession& s = fuzzDoor.door.session;
    s.bbs.dropFilePath = "USERS.SYS";
    s.bbs.doorName = "Zorvane ";
    bool read = false;
    fuzzDoor.Run([&] {
        ReadUsersSys(fuzzDoor.door);
        read = true;
    });
    if (!read) return 0;
    const size_t length = s.bbs.usersSysVersion >= 1500 ? 285 : 258;
    if (account.size() < length) std::abort();  // a session read from a short account

    s.writeBack.logoffOnExit = (options & 1) ? 1 : 0;
    s.port.localMode = (options & 2) ? 1 : 0;
    s.writeBack.gameMinutes = static_cast<i16>(options * 5);
    if (options & 4) s.account.pageLength = 256;  // past its byte
    fuzzDoor.Run([&] { WriteUsersSys(fuzzDoor.door); });
    const std::string after = fuzz::ScratchFile("USERS.SYS");
    if (after.size() != account.size() || after.substr(length) != account.substr(length)) {
        std::abort();  // the bytes after the record were touched
    }
    return 0;
}
