// Reads arbitrary bytes as a text file item by item, and every item as a whole number. Whatever
// comes in, reading ends after at most one item per comma and line, every item is a piece of
// the line it was read from, a number is in range or raises 6, and the end raises 62.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/setting_items.h"
#include "platform/files/files.h"
#include "platform/os/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ItemReader reader;
    reader.lines = SplitTextLines(text);
    size_t limit = reader.lines.size();
    for (const std::string& line : reader.lines) {
        for (char c : line) limit += c == ',' ? 1 : 0;
    }
    size_t items = 0;
    while (!AtEndOfItems(reader)) {
        const size_t line = reader.line;
        const std::string item = ReadItem(reader);
        if (++items > limit) std::abort();
        if (reader.line < line || reader.line > line + 1) std::abort();
        if (reader.lines[line].find(item) == std::string::npos) std::abort();
        try {
            const int16_t value = WholeNumberOf(item);
            (void)value;
        } catch (const RuntimeFailure& failure) {
            if (failure.number != 6) std::abort();
        }
    }
    try {
        ReadItem(reader);
        std::abort();
    } catch (const RuntimeFailure& failure) {
        if (failure.number != 62) std::abort();
    }
    return 0;
}
