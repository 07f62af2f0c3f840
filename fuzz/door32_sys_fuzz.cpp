// Reads arbitrary bytes as a DOOR32.SYS. Whatever comes in, the reader fills the session or
// fails with a run-time failure; a session it read is local, or remote on the BBS's stream
// with the caller on standard I/O or a descriptor above 2; it names the caller and has a node;
// and the writer entry leaves the file exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_write.h"
#include "fuzz/fuzz_door.h"
#include "platform/files/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvane;
    fuzz::ClearScratchFiles();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteScratchFile("DOOR32.SYS", bytes);
    fuzz::FuzzDoor fuzzDoor;
    DoorSession& s = fuzzDoor.door.session;
    s.bbs.dropFilePath = "DOOR32.SYS";
    bool read = false;
    fuzzDoor.Run([&] {
        ReadDoor32Sys(fuzzDoor.door);
        read = true;
    });
    if (!read) return 0;
    if (s.bbs.dropFileKind != dropkind::kDoor32Sys) std::abort();
    if (s.account.userName.empty() || s.account.logonTime.empty() || s.bbs.nodeNumber < 1)
        std::abort();
    if (s.port.comPort == 0) {
        if (s.port.localMode != 1 || s.port.connectSpeed != "LOCAL") std::abort();
    } else {
        if (s.port.comPort != 1 || s.port.useFossil != 1) std::abort();
        int16_t answer = 0;
        fuzzDoor.port.PortOpen(s.port.comPort, answer, 0, 0, 0, 3, 1);
        const int fd = fuzzDoor.line->LastRequest().inheritedDescriptor;
        if (fd != 0 && fd <= 2) std::abort();  // standard I/O, or a descriptor above 2
    }
    bool written = false;
    fuzzDoor.Run([&] { written = WriteDropFile(fuzzDoor.door); });
    if (!written || ReadWholeFile("DOOR32.SYS") != bytes) std::abort();
    return 0;
}
