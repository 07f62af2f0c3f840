#pragma once
// How often a piece of text shows in a screen's text or a stream of output.
#include <cstddef>
#include <string>

namespace zorvane::test {

/// How many times `piece` starts in `text`, overlaps included.
inline size_t Occurrences(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

}  // namespace zorvane::test
