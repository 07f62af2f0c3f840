#pragma once
// A door on fakes for the fuzz targets, its files held in memory (support/memory_files.h), so a
// reader can be fed a file made of the fuzzer's bytes without a system call. A reader either
// fills the session or fails with a run-time failure (or ends the program through the fatal
// error report); both are fine, anything else (a crash, a hang, a read outside the data) is a
// finding.
#include <memory>
#include <string>
#include <string_view>

#include "main/session_handlers.h"
#include "platform/console/keyboard.h"
#include "platform/console/local_console.h"
#include "platform/line/comm_port.h"
#include "platform/line/memory_line.h"
#include "platform/os/clock.h"
#include "platform/os/failure.h"
#include "platform/os/random.h"
#include "session/door.h"
#include "support/memory_files.h"

namespace zorvane::fuzz {

/// The files of the current input, in place of the disk from the first call on.
inline test::MemoryFiles& ScratchFiles() {
    static test::MemoryFiles* files = [] {
        auto* made = new test::MemoryFiles();
        made->Install();
        return made;
    }();
    return *files;
}

/// Starts an input with no files at all, so nothing one input wrote is seen by the next.
inline void ClearScratchFiles() {
    ScratchFiles().Clear();
}

/// Writes `bytes` as the file `name` of the current directory.
inline void WriteScratchFile(const std::string& name, std::string_view bytes) {
    ScratchFiles().Put(name, bytes);
}

/// The bytes of the file `name`; empty when there is none.
inline std::string ScratchFile(const std::string& name) {
    return ScratchFiles().Get(name).value_or("");
}

struct FuzzDoor {
    FuzzDoor() : door(Platform{clock, port, console, keyboard, random}) {
        ScratchFiles();  // whatever the door opens (its error log too) is held in memory
        InstallSessionHandlers(door);
        door.session.screen.lineEndText = "\r\n";
        door.session.screen.escapeText = "\x1b";
        door.session.screen.spaceText = " ";
        door.session.screen.backspaceText = "\b";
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
