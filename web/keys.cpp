/*
 * Turns what a page sends into the bytes a terminal would have typed: a named key becomes a fixed
 * sequence from a table, and typed UTF-8 becomes code page 437 bytes. PageSession::Command picks
 * one of the two by the command's verb and sends the result to the seat as kKeys. The only state
 * is two tables, built on first use and not changed afterwards.
 */
#include "web/keys.h"

#include <array>
#include <map>

#include "platform/text/cp437.h"

namespace zorvane::web {

std::optional<std::string> KeyBytes(std::string_view name) {
    // The SysOp's keys and the editing keys a caller's prompt takes; the others would only
    // make the door let the seat go.
    static const std::map<std::string_view, std::string_view> kKeys = {
        {"Enter", "\r"},    {"Backspace", "\b"}, {"Tab", "\t"},       {"Escape", "\x1b"},
        {"Up", "\x1b[A"},   {"Down", "\x1b[B"},  {"Right", "\x1b[C"}, {"Left", "\x1b[D"},
        {"Home", "\x1b[H"}, {"F3", "\x1bOR"},    {"F4", "\x1bOS"},    {"F7", "\x1b[18~"},
        {"F8", "\x1b[19~"}, {"F9", "\x1b[20~"},  {"F10", "\x1b[21~"}, {"AltX", "\x1bx"},
        {"AltN", "\x1bn"},
    };
    const auto found = kKeys.find(name);
    if (found == kKeys.end()) return std::nullopt;
    return std::string(found->second);
}

std::string TypedText(std::string_view text) {
    // The inverse of Cp437ToUnicode. Control characters and 0x7F get no entry, so the lookup below
    // drops them; emplace keeps the lower byte should two bytes give one character.
    static const std::map<char32_t, char> kBytes = [] {
        std::map<char32_t, char> bytes;
        for (int byte = 0x20; byte <= 0xFF; ++byte) {
            if (byte != 0x7F)
                bytes.emplace(Cp437ToUnicode(static_cast<uint8_t>(byte)), static_cast<char>(byte));
        }
        return bytes;
    }();
    std::string typed;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<uint8_t>(text[at]);
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 1;
        // The shift strips the length bits from the lead byte. For 0xC3 0xA9 the length is 2 and
        // the mask 0x1F, which leaves 3; the next byte makes it (3 << 6) | 0x29 = 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool whole = at + length <= text.size();
        for (size_t i = 1; whole && i < length; ++i) {
            const auto next = static_cast<uint8_t>(text[at + i]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // A broken or cut-off sequence is skipped by one byte only, so a good character right
        // after it is still read.
        at += whole ? length : 1;
        if (!whole) continue;
        if (const auto found = kBytes.find(code); found != kBytes.end()) typed += found->second;
    }
    return typed;
}

}  // namespace zorvane::web
