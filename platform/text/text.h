#pragma once
// Blanks around texts: configuration lines, drop-file lines, file names and answers are taken
// without the blanks (character 32) around them. Tabs and other characters are kept.
#include <string_view>

namespace zorvane {

/// `text` without its leading blanks.
constexpr std::string_view SkipBlanks(std::string_view text) {
    const size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

/// `text` without blanks at either end.
constexpr std::string_view TrimBlanks(std::string_view text) {
    text = SkipBlanks(text);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace zorvane
