#pragma once
// A door on fakes for the fuzz targets, working in a scratch directory of its own, so a reader
// can be fed a file written from the fuzzer's bytes. A reader either fills the session or
// fails with a run-time failure (or ends the program through the fatal error report); both are
// fine, anything else (a crash, a hang, a read outside the data) is a finding.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "door/door.h"
#include "platform/clock.h"
#include "platform/comm_port.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/local_console.h"
#include "platform/memory_line.h"
#include "platform/random.h"

namespace zorvane::fuzz {

/// Moves the process into a fresh scratch directory, once.
inline void EnterScratchDirectory() {
    static const bool entered = [] {
        char pattern[] = "/tmp/zorvane-fuzz-XXXXXX";
        if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) std::abort();
        return true;
    }();
    (void)entered;
}

/// Writes `bytes` as the file `name` in the scratch directory.
inline void WriteScratchFile(const std::string& name, std::string_view bytes) {
    EnterScratchDirectory();
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct FuzzDoor {
    FuzzDoor() : door(Platform{clock, port, console, keyboard, random}) {
        EnterScratchDirectory();
        door.session.lineEndText = "\r\n";
        door.session.escapeText = "\x1b";
        door.session.spaceText = " ";
        door.session.backspaceText = "\b";
    }

    /// Runs `step`; a run-time failure or the end of the program is an accepted outcome.
    template <typename Step>
    void Run(Step&& step) {
        try {
            step();
        } catch (const RuntimeFailure&) {
        } catch (const ProgramEnd&) {
        }
    }

    FakeClock clock;
    std::shared_ptr<MemoryLineState> line = std::make_shared<MemoryLineState>();
    CommPort port{MemoryLineOpener(line)};
    LocalConsole console;
    ScriptedKeyboard keyboard;
    ScriptedRandom random;
    Door door;
};

}  // namespace zorvane::fuzz
