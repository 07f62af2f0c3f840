/*
 * Cleans outside text for a terminal one UTF-8 sequence at a time: DecodeOne validates the front
 * of the view, and PrintableText copies it, replaces it or puts '?' for it before moving past it.
 * PrintedWidth works apart from both and counts code points without validating.
 */
#include "platform/text/printable_text.h"

#include <cstdint>

#include "platform/text/cp437.h"

namespace zorvane {
namespace {

// The length of the UTF-8 sequence at the front of `text` and its code point; 0 when the
// bytes there are no whole, shortest-form sequence of a character.
size_t DecodeOne(std::string_view text, char32_t& code) {
    const auto lead = static_cast<uint8_t>(text[0]);
    size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // `least` refuses overlong forms: C0 9B decodes to 0x1B, below 0x80, so no ESC hides in two
    // bytes.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string PrintableText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t code = 0;
        const size_t length = DecodeOne(utf8, code);
        if (length == 0) {
            out += '?';
            // Drops one byte only, so a good character after a broken lead survives: C3 41 gives
            // "?A".
            utf8.remove_prefix(1);
            continue;
        }
        if (code < 0x20 || code == 0x7F) {
            out += Cp437ToUtf8(static_cast<uint8_t>(code));
        } else if (code >= 0x80 && code < 0xA0) {
            out += '?';
        } else {
            out.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    return out;
}

size_t PrintedWidth(std::string_view utf8) {
    size_t width = 0;
    // Continuation bytes (10xxxxxx) add nothing: C3 A9 counts as 1.
    for (const char c : utf8) width += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
    return width;
}

}  // namespace zorvane
