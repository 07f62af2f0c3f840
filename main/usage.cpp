#include "main/usage.h"

#include <string>

#include "main/run_door.h"

namespace zorvane {

std::string VersionLine() {
    return "Zorvane " + std::string(kDoorVersion);
}

std::string_view UsageText() {
    return "Usage: zorvane CONFIG [/FD] [/UTF8] [IRQ]   a call the BBS hands over\n"
           "       zorvane LOCAL                       a local game at this terminal\n"
           "       zorvane seat [NODE | PATH]          sit at a running node's console\n"
           "       zorvane seat --list                 the nodes with a caller now\n"
           "       zorvane web [--listen ADDR:PORT]    every node live in a browser\n"
           "       zorvane --help | --version\n"
           "\n"
           "  CONFIG  the configuration file: the drop file's path, the BBS's name, the\n"
           "          SysOp's first and last names, then the game settings\n"
           "  /FD     the caller is on standard input and output (or the descriptor in\n"
           "          ZORVANE_FD); without it, a serial port (ZORVANE_COM<n>, /dev/ttyS<n-1>)\n"
           "  /UTF8   the caller's terminal speaks UTF-8 (also ZORVANE_CHARSET=utf-8)\n"
           "\n"
           "The door reads its screens and writes its logs in the current directory.\n"
           "See zorvane(1) for the drop files, the exit status and the signals.\n";
}

InfoRequest ReadInfoRequest(int argc, char** argv) {
    if (argc < 2) return InfoRequest::kNone;
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") return InfoRequest::kHelp;
    if (first == "--version") return InfoRequest::kVersion;
    return InfoRequest::kNone;
}

}  // namespace zorvane
