#include "door/command_line.h"

#include "display/output_engine.h"

namespace zorvane {
namespace {

std::string_view SkipBlanks(std::string_view text) {
    const size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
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

}  // namespace zorvane
