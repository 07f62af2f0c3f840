/*
 * Supplies the fixed texts the program prints about itself and recognises the options that ask for
 * them. ReadInfoRequest prints nothing: it only classifies the first argument, and its caller acts
 * on the result.
 */
#include "main/usage.h"

#include <string>

namespace zorvane {

// The release number comes from the build (the project version); the door's screens keep
// kDoorVersion, the version text of the game's look.
std::string VersionLine() {
    // The two texts are joined by the compiler as adjacent literals, so the macro must expand to a
    // quoted string; a bare number would not compile.
    return "Zorvane " ZORVANE_RELEASE_VERSION;
}

// The view points at a string literal, which lives as long as the program, so callers may keep it.
std::string_view UsageText() {
    return "Usage: zorvane CONFIG [/FD] [/UTF8 | /CP437] [IRQ]   a call the BBS hands over\n"
           "       zorvane LOCAL                     a local game at this terminal\n"
           "       zorvane seat [NODE | PATH]        a node's console (Ctrl-] leaves)\n"
           "       zorvane seat --list               the nodes with a caller now\n"
           "       zorvane check CONFIG [--node N]   what a call would meet; writes nothing\n"
           "       zorvane prizes [CONFIG] [--winners | --reopen 3|4|5]   the jackpots\n"
           "       zorvane web [--listen ADDR:PORT]  every node live in a browser\n"
           "       zorvane --samples-dir | --help | --version\n"
           "\n"
           "  CONFIG  the configuration: the drop file's path, the BBS's name, the SysOp's\n"
           "          first and last names, then the game settings\n"
           "  /FD     the caller is on standard input and output (or the descriptor in\n"
           "          ZORVANE_FD); without it, a serial port (ZORVANE_COM<n>, /dev/ttyS<n-1>)\n"
           "  /UTF8, /CP437  the caller's character set (also ZORVANE_CHARSET=utf-8 or\n"
           "          cp437); without either, the door asks the terminal which it shows\n"
           "\n"
           "The door reads its screens and writes its logs in the current directory.\n"
           "See zorvane(1) for the drop files, the exit status and the signals.\n";
}

InfoRequest ReadInfoRequest(int argc, char** argv) {
    // With no argument argv[1] is a null pointer, and building a std::string from that is
    // undefined.
    if (argc < 2) return InfoRequest::kNone;
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") return InfoRequest::kHelp;
    if (first == "--version") return InfoRequest::kVersion;
    if (first == "--samples-dir") return InfoRequest::kSamplesDir;
    // A configuration path or a subcommand such as "check" ends here. Matching is exact and covers
    // the first argument only.
    return InfoRequest::kNone;
}

}  // namespace zorvane
