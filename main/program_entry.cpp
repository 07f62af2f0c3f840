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
#include "main/installed_samples.h"
#include "main/prizes_command.h"
#include "main/run_door.h"
#include "main/session_handlers.h"
#include "main/setup_check.h"
#include "main/usage.h"
#include "main/web_launch.h"
#include "platform/console/local_console.h"
#include "platform/console/sysop_terminal.h"
#include "platform/line/caller_descriptors.h"
#include "platform/line/comm_port.h"
#include "platform/line/inherited_descriptors.h"
#include "platform/line/stream_line.h"
#include "platform/os/exit_status.h"
#include "platform/os/random.h"
#include "platform/os/signals.h"
#include "platform/os/standard_descriptors.h"
#include "platform/os/text_out.h"
#include "platform/seat/seat_client.h"
#include "platform/seat/seat_server.h"

namespace {

bool LooksLikeLongOption(const std::string& word) {
    return word.rfind("--", 0) == 0;
}

// The arguments as the door's command line, without the words that look like long options:
// none is the door's, and one taken as the configuration's path would only hide the warning.
std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (LooksLikeLongOption(argv[i])) continue;
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    return line;
}

// The descriptors that carry the caller when the BBS hands the door its stream; the SysOp's
// console must not be drawn onto them.
// A number the BBS did not really pass is nobody's line (the door refuses it when it opens).
std::vector<int> CallerDescriptors(const std::string& commandLine) {
    if (!zorvane::HasCommandWord(commandLine, "/FD")) return {};
    const char* fd = std::getenv("ZORVANE_FD");
    if (fd == nullptr || *fd == '\0') return {0, 1};
    const int named = std::atoi(fd);
    if (!zorvane::WasInherited(named)) return {};
    return {named};
}

// A word that looks like a long option but is none of the door's is named to the SysOp, so a
// mistyped --help or a switch of another door does not pass unseen; the door goes on without
// it (it is left out of the command line). Told as a note, it is printed after the terminal is
// restored, where no screen clears it.
void WarnUnknownOptions(zorvane::Door& door, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (LooksLikeLongOption(word)) {
            zorvane::TellSysop(door, "warning: unknown option " + word + " (ignored)");
        }
    }
}

// `zorvane --samples-dir`: the installed samples' folder on standard output, or, when there is
// none, where it looked on standard error and the status of a missing file.
int PrintSamplesDir() {
    const std::string dir = zorvane::InstalledSamplesDir();
    if (!dir.empty()) {
        zorvane::WriteText(STDOUT_FILENO, dir + "\n");
        return 0;
    }
    const std::string looked =
        "../share/zorvane/samples beside the program, nor " + zorvane::ConfiguredSamplesDir();
    zorvane::WriteText(STDERR_FILENO, "zorvane: no installed samples in " + looked + "\n");
    return zorvane::exitstatus::kConfiguration;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zorvane;
    // Before anything else: every later descriptor lands above the standard ones, what the
    // BBS handed over is known apart from the door's own, and the caller's keys are keys from
    // the first moment (a Ctrl-C is no signal).
    OpenClosedStandardDescriptors();
    NoteInheritedDescriptors();
    switch (ReadInfoRequest(argc, argv)) {
        case InfoRequest::kHelp:
            WriteText(STDOUT_FILENO, UsageText());
            return 0;
        case InfoRequest::kVersion:
            WriteText(STDOUT_FILENO, VersionLine() + '\n');
            return 0;
        case InfoRequest::kSamplesDir:
            return PrintSamplesDir();
        case InfoRequest::kNone:
            break;
    }
    if (argc >= 2 && std::string(argv[1]) == "seat") return RunSeatClient(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "prizes") return RunPrizesCommand(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "check") return RunSetupCheck(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "web") return RunWebView(argc, argv);
    const std::string commandLine = JoinArguments(argc, argv);
    RawCallerTerminals rawCaller(CallerDescriptors(commandLine));
    InstallProcessSignals();
    for (int fd : CallerDescriptors(commandLine)) NoteCallerDescriptor(fd);
    // An exception that escapes every handler ends in the C++ library's terminate handler,
    // which names it on standard error; where that is the caller's line the door aborts
    // without a word. Either way the crash-signal handler then restores both terminals.
    if (IsCallerDescriptor(STDERR_FILENO)) std::set_terminate([] { std::abort(); });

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
