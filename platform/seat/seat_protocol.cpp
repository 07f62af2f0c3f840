/*
 * Encode frames a payload and MessageReader::Next undoes it on the other side. Received bytes
 * gather in the reader's buffer through Feed, and Next cuts one message off the front per call, so
 * callers repeat it until it returns none.
 */
#include "platform/seat/seat_protocol.h"

#include <algorithm>

namespace zorvane::seat {

std::vector<std::string> StatusFields(std::string_view status) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = status.find('\t', start)) != std::string_view::npos; start = tab + 1) {
        fields.emplace_back(status.substr(start, tab - start));
    }
    fields.emplace_back(status.substr(start));
    // Pads a short status with empty fields so that callers can index the first kStatusFields;
    // extra fields are kept.
    fields.resize(std::max(fields.size(), kStatusFields));
    return fields;
}

std::string Encode(char type, std::string_view payload) {
    std::string out;
    out.reserve(payload.size() + 5);
    out += type;
    const auto length = static_cast<uint32_t>(payload.size());
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((length >> shift) & 0xFF);
    out.append(payload);
    return out;
}

std::optional<Message> MessageReader::Next() {
    if (broken_ || buffer_.size() < 5) return std::nullopt;
    uint32_t length = 0;
    // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended into the length. Bytes
    // 0, 0, 1, 44 give 300.
    for (size_t i = 1; i < 5; ++i) length = (length << 8) | static_cast<uint8_t>(buffer_[i]);
    if (length > kMaxPayload) {
        broken_ = true;
        return std::nullopt;
    }
    if (buffer_.size() < 5 + static_cast<size_t>(length)) return std::nullopt;
    Message message{buffer_[0], buffer_.substr(5, length)};
    buffer_.erase(0, 5 + static_cast<size_t>(length));
    return message;
}

}  // namespace zorvane::seat
