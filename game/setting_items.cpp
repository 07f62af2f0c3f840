#include "game/setting_items.h"

#include <algorithm>

#include "platform/os/failure.h"
#include "session/numeric_value.h"

namespace zorvane {
namespace {

constexpr int16_t kOverflow = 6;
constexpr int16_t kInputPastEnd = 62;

// Moves the reader to the start of the next item: after the comma at `comma`, or to the next
// line when the item ran to the end of its line.
void MovePast(ItemReader& reader, size_t comma) {
    const std::string& text = reader.lines[reader.line];
    if (comma < text.size()) {
        reader.column = comma + 1;
    } else {
        ++reader.line;
        reader.column = 0;
    }
}

}  // namespace

bool AtEndOfItems(const ItemReader& reader) {
    return reader.line >= reader.lines.size();
}

std::string ReadItem(ItemReader& reader) {
    if (AtEndOfItems(reader)) {
        RaiseFailure(kInputPastEnd, 0,
                     reader.source + ": input past end after " +
                         std::to_string(reader.lines.size()) + " lines");
    }
    const std::string& text = reader.lines[reader.line];
    size_t start = text.find_first_not_of(' ', reader.column);
    if (start == std::string::npos) start = text.size();

    std::string item;
    size_t end = 0;  // the comma that ends the item, or the end of the line
    if (start < text.size() && text[start] == '"') {
        const size_t close = text.find('"', start + 1);
        if (close == std::string::npos) {
            item = text.substr(start + 1);
            end = text.size();
        } else {
            item = text.substr(start + 1, close - start - 1);
            end = std::min(text.find(',', close + 1), text.size());
        }
    } else {
        end = std::min(text.find(',', start), text.size());
        item = text.substr(start, end - start);
        const size_t last = item.find_last_not_of(' ');
        item.erase(last == std::string::npos ? 0 : last + 1);
    }
    MovePast(reader, end);
    return item;
}

int16_t ReadWholeNumber(ItemReader& reader) {
    return WholeNumberOf(ReadItem(reader));
}

int16_t WholeNumberOf(std::string_view item) {
    const double value = LeadingNumber(item);
    if (value < INT16_MIN || value > INT16_MAX) {
        RaiseFailure(kOverflow, 0, "\"" + std::string(item) + "\" is out of range");
    }
    return static_cast<int16_t>(value);
}

}  // namespace zorvane
