/*
 * Recodes each direction through its own stateful codec, so bytes must pass in stream order.
 */
#include "platform/line/utf8_line.h"

namespace zorvane {

bool Utf8Line::Receive(std::string& out) {
    std::string typed;
    const bool up = Inner().Receive(typed);
    decoder_.Decode(typed, out);
    return up;
}

bool Utf8Line::Send(std::string_view bytes) {
    std::string encoded;
    // A CP437 glyph takes at most three UTF-8 bytes.
    encoded.reserve(bytes.size() * 3);
    encoder_.Encode(bytes, encoded);
    return Inner().Send(encoded);
}

}  // namespace zorvane
