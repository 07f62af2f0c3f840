/*
 * Turns the joined program arguments into a CommandLineRequest. Switches are matched as whole
 * words in an upper-cased copy, while the configuration path is taken from the original text
 * because Linux paths are case-sensitive. The IRQ is found by searching for characters instead, so
 * a slash inside a path counts there too.
 */
#include "door/command_line.h"

#include <cstdlib>

#include "display/output_engine.h"
#include "platform/text/text.h"
#include "session/numeric_value.h"

namespace zorvane {
namespace {

// The line up to and with its first blank: the first word and that blank remain.
std::string_view CutAfterFirstBlank(std::string_view text) {
    const size_t blank = text.find(' ');
    return blank == std::string_view::npos ? text : text.substr(0, blank + 1);
}

}  // namespace

std::string UpperCommandLine(std::string_view commandLine) {
    return ApplyCaseMode(SkipBlanks(commandLine), 1);
}

bool HasCommandWord(std::string_view commandLine, std::string_view word) {
    const std::string upper = UpperCommandLine(commandLine);
    const std::string wanted = ApplyCaseMode(word, 1);
    std::string_view rest = upper;
    while (!rest.empty()) {
        // Each pass drops the blanks left in front by the previous one, so runs of blanks between
        // words do no harm.
        rest = SkipBlanks(rest);
        const size_t end = rest.find(' ');
        if (rest.substr(0, end) == wanted) return true;
        if (end == std::string_view::npos) break;
        rest = rest.substr(end);
    }
    return false;
}

std::string FirstCommandWord(std::string_view commandLine) {
    std::string_view rest = SkipBlanks(commandLine);
    return std::string(rest.substr(0, rest.find(' ')));
}

std::optional<i16> CommandLineIrq(std::string_view commandLine) {
    const std::string upper = UpperCommandLine(commandLine);
    if (upper.find_first_of("/*") == std::string::npos) return std::nullopt;
    if (upper.find("%IRQ%") != std::string::npos) {
        const char* irq = std::getenv("IRQ");
        return NumericValue(irq ? irq : "");
    }
    const size_t slash = upper.find('/');
    const std::string_view text = upper;
    // "door.cfg /5" passes "5" on; a slash at the very end passes an empty text, as substr accepts
    // a start equal to the length.
    return NumericValue(slash == std::string::npos ? text.substr(0, 2) : text.substr(slash + 1, 2));
}

CommandLineRequest ReadCommandLine(std::string_view commandLine) {
    CommandLineRequest request;
    request.irqNumber = CommandLineIrq(commandLine);
    request.fossil = HasCommandWord(commandLine, "/FD");
    request.utf8 = HasCommandWord(commandLine, "/UTF8");
    // From here on only the first word counts. A line of "local" sets `local` and also leaves
    // "local" in `configPath`.
    const std::string_view firstWord = CutAfterFirstBlank(SkipBlanks(commandLine));
    request.local = HasCommandWord(firstWord, "LOCAL");
    request.configPath = FirstCommandWord(firstWord);
    return request;
}

}  // namespace zorvane
