// The program: sets up the platform services, runs one call and reports its exit status.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "display/fatal_error.h"
#include "display/sysop_notes.h"
#include "door/command_line.h"
#include "main/run_door.h"
#include "main/session_handlers.h"
#include "main/usage.h"
#include "platform/caller_descriptors.h"
#include "platform/comm_port.h"
#include "platform/exit_status.h"
#include "platform/local_console.h"
#include "platform/random.h"
#include "platform/signals.h"
#include "platform/standard_descriptors.h"
#include "platform/stream_line.h"
#include "platform/sysop_terminal.h"

namespace {

std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

// The descriptors that carry the caller when the BBS hands the door its stream; the SysOp's
// console must not be drawn onto them.
std::vector<int> CallerDescriptors(const std::string& commandLine) {
    if (!zorvane::HasCommandWord(commandLine, "/FD")) return {};
    const char* fd = std::getenv("ZORVANE_FD");
    if (fd != nullptr && *fd != '\0') return {std::atoi(fd)};
    return {0, 1};
}

// A word that looks like a long option but is none of the door's is named, so a mistyped
// --help or a switch of another door does not pass unseen; the door goes on without it.
void WarnUnknownOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.rfind("--", 0) == 0 && !zorvane::IsCallerDescriptor(STDERR_FILENO)) {
            std::cerr << "zorvane: warning: unknown option " << word << " (ignored)\n";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zorvane;
    // Before anything else: every later descriptor lands above the standard ones, and the
    // caller's keys are keys from the first moment (a Ctrl-C is no signal).
    OpenClosedStandardDescriptors();
    switch (ReadInfoRequest(argc, argv)) {
        case InfoRequest::kHelp:
            std::cout << UsageText();
            return 0;
        case InfoRequest::kVersion:
            std::cout << VersionLine() << '\n';
            return 0;
        case InfoRequest::kNone:
            break;
    }
    const std::string commandLine = JoinArguments(argc, argv);
    RawCallerTerminals rawCaller(CallerDescriptors(commandLine));
    InstallProcessSignals();
    WarnUnknownOptions(argc, argv);
    for (int fd : CallerDescriptors(commandLine)) NoteCallerDescriptor(fd);

    int status = 0;
    std::vector<std::string> notes;
    {
        SystemClock clock;
        OsRandom random;
        CommPort port(OpenSystemLine);
        std::unique_ptr<SysopTerminal> terminal =
            SysopTerminal::OpenControlling(CallerDescriptors(commandLine));
        LocalConsole console(terminal.get());
        NoKeyboard noKeyboard;
        std::unique_ptr<TerminalKeyboard> terminalKeyboard;
        if (terminal) terminalKeyboard = std::make_unique<TerminalKeyboard>(*terminal, clock);
        LocalKeyboard& keyboard = terminalKeyboard
                                      ? static_cast<LocalKeyboard&>(*terminalKeyboard)
                                      : static_cast<LocalKeyboard&>(noKeyboard);

        Door door(Platform{clock, port, console, keyboard, random}, commandLine);
        InstallSessionHandlers(door);
        try {
            try {
                RunDoor(door);
            } catch (const std::bad_alloc&) {
                ReportFatalError(door, 7, 0);
            } catch (const RuntimeFailure& failure) {
                ReportFatalError(door, failure.number, failure.location, failure.detail);
            }
        } catch (const ProgramEnd& end) {
            status = end.exitCode;
        }
        console.Present();
        notes = std::move(door.sysopNotes);
    }
    // The terminals are back in their normal modes now, so nothing wipes or staircases this.
    PrintSysopNotes(notes);
    if (status == exitstatus::kUsage && !IsCallerDescriptor(STDERR_FILENO)) std::cerr << UsageText();
    return status;
}
