#include "web/page_messages.h"

#include <vector>

#include "platform/line/utf8_codec.h"
#include "platform/seat/seat_protocol.h"

namespace zorvane::web {
namespace {

constexpr size_t kCellCount = 25 * 80;
// Unchanged cells between two changes that are sent anyway rather than starting a new run.
constexpr size_t kJoinGap = 3;

// A field of a door's status, which the door sends in UTF-8 (its CP437 as glyphs), made safe
// to show: back to CP437 (a glyph of the control range, or what is no UTF-8, as "?"), then
// shown as every other text from a door is.
std::string StatusText(std::string_view utf8, size_t limit) {
    std::string cp437;
    Utf8ToCp437Decoder().Decode(utf8, cp437);
    return ShownText(cp437, limit);
}

void PutShort(std::string& out, size_t value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static constexpr char kDigits[] = "0123456789abcdef";
            out += "\\u00";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string NodeMessage(const NodeState& node) {
    const std::vector<std::string> f = seat::StatusFields(node.status);
    return "{\"t\":\"node\",\"id\":" + std::to_string(node.id) +
           ",\"node\":" + JsonString(StatusText(f[0], 8)) +
           ",\"caller\":" + JsonString(StatusText(f[1], 40)) +
           ",\"left\":" + JsonString(StatusText(f[2], 8)) +
           ",\"doing\":" + JsonString(StatusText(f[3], 40)) +
           ",\"holder\":" + JsonString(ShownText(node.holder)) + "}";
}

std::string EventMessage(std::string_view type, int id, std::string_view text) {
    return "{\"t\":" + JsonString(type) + ",\"id\":" + std::to_string(id) +
           ",\"text\":" + JsonString(text) + "}";
}

std::string ScreenMessage(int id, std::string& sent, const std::string& cells) {
    if (cells.size() != seat::kCellsSize) return {};
    const bool whole = sent.size() != cells.size();
    std::string out = "S";
    PutShort(out, static_cast<size_t>(id));
    out.append(cells, 0, 3);
    bool changed = whole || sent.compare(0, 3, cells, 0, 3) != 0;
    const auto differs = [&](size_t cell) {
        return whole || sent.compare(3 + cell * 2, 2, cells, 3 + cell * 2, 2) != 0;
    };
    for (size_t cell = 0; cell < kCellCount;) {
        if (!differs(cell)) {
            ++cell;
            continue;
        }
        size_t end = cell + 1;  // one past the run's last changed cell
        for (size_t next = end; next < kCellCount && next <= end + kJoinGap; ++next) {
            if (differs(next)) end = next + 1;
        }
        PutShort(out, cell);
        PutShort(out, end - cell);
        out.append(cells, 3 + cell * 2, (end - cell) * 2);
        changed = true;
        cell = end;
    }
    sent = cells;
    return changed ? out : std::string();
}

}  // namespace zorvane::web
