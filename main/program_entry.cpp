// The program: sets up the platform services, runs one call and reports its exit status.
#include <unistd.h>

#include <cstdlib>
#include <exception>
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
#include "main/web_launch.h"
#include "platform/console/local_console.h"
#include "platform/console/sysop_terminal.h"
#include "platform/line/caller_descriptors.h"
#include "platform/line/comm_port.h"
#include "platform/line/stream_line.h"
#include "platform/os/exit_status.h"
#include "platform/os/random.h"
#include "platform/os/signals.h"
#include "platform/os/standard_descriptors.h"
#include "platform/os/text_out.h"
#include "platform/seat/seat_client.h"
#include "platform/seat/seat_server.h"

// What runs when an exception escapes every handler (or leaves a noexcept function). The C++
// library's own handler names the exception's type through its demangler, which alone would be
// a twentieth of every node's resident program; this one tells the SysOp what() and aborts, and
// the crash-signal handler then restores both terminals.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    if (!zorvane::IsCallerDescriptor(STDERR_FILENO)) {
        std::string text = "zorvane: terminated";
        if (std::exception_ptr escaped = std::current_exception()) {
            try {
                std::rethrow_exception(escaped);
            } catch (const std::exception& e) {
                text += std::string(" by an exception: ") + e.what();
            } catch (...) {
                text += " by an exception";
            }
        }
        zorvane::WriteText(STDERR_FILENO, text + "\n");
    }
    std::abort();
}
}  // namespace __gnu_cxx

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

// A word that looks like a long option but is none of the door's is named to the SysOp, so a
// mistyped --help or a switch of another door does not pass unseen; the door goes on without
// it. Told as a note, it is printed after the terminal is restored, where no screen clears it.
void WarnUnknownOptions(zorvane::Door& door, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.rfind("--", 0) == 0) {
            zorvane::TellSysop(door, "warning: unknown option " + word + " (ignored)");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zorvane;
    // Before anything else: every later descriptor lands above the standard ones, and the
    // caller's keys are keys from the first moment (a Ctrl-C is no signal).
    OpenClosedStandardDescriptors();
    if (argc >= 2 && std::string(argv[1]) == "web") return RunWebView(argc, argv);
    switch (ReadInfoRequest(argc, argv)) {
        case InfoRequest::kHelp:
            WriteText(STDOUT_FILENO, UsageText());
            return 0;
        case InfoRequest::kVersion:
            WriteText(STDOUT_FILENO, VersionLine() + '\n');
            return 0;
        case InfoRequest::kNone:
            break;
    }
    if (argc >= 2 && std::string(argv[1]) == "seat") return RunSeatClient(argc, argv);
    const std::string commandLine = JoinArguments(argc, argv);
    RawCallerTerminals rawCaller(CallerDescriptors(commandLine));
    InstallProcessSignals();
    for (int fd : CallerDescriptors(commandLine)) NoteCallerDescriptor(fd);

    int status = 0;
    std::vector<std::string> notes;
    {
        SystemClock clock;
        OsRandom random;
        CommPort port(OpenSystemLine);
        std::unique_ptr<SysopTerminal> terminal =
            SysopTerminal::OpenControlling(CallerDescriptors(commandLine));
        SeatServer seat;  // opened once the session knows its node (OpenSeat)
        LocalConsole console(terminal.get());
        console.AttachSeat(&seat);
        NoKeyboard noKeyboard;
        std::unique_ptr<TerminalKeyboard> terminalKeyboard;
        if (terminal) terminalKeyboard = std::make_unique<TerminalKeyboard>(*terminal, clock);
        LocalKeyboard& keyboard = terminalKeyboard ? static_cast<LocalKeyboard&>(*terminalKeyboard)
                                                   : static_cast<LocalKeyboard&>(noKeyboard);
        SeatKeyboard seatKeyboard(keyboard, seat, clock);  // the seat holder's keys count too

        Door door(Platform{clock, port, console, seatKeyboard, random}, commandLine);
        InstallSessionHandlers(door);
        WarnUnknownOptions(door, argc, argv);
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
    if (status == exitstatus::kUsage && !IsCallerDescriptor(STDERR_FILENO)) {
        WriteText(STDERR_FILENO, UsageText());
    }
    return status;
}
