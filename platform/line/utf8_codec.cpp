#include "platform/line/utf8_codec.h"

#include "platform/text/cp437.h"

namespace zorvane {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kCancel = 0x18;
constexpr uint8_t kSubstitute = 0x1A;
constexpr char kUnknown = '?';

bool StartsControlString(uint8_t ch) {
    return ch == ']' || ch == 'P' || ch == 'X' || ch == '^' || ch == '_';
}

}  // namespace

uint8_t Cp437ForTyped(char32_t code) {
    if (code < 0x80) return static_cast<uint8_t>(code);
    // A caller types a few characters a minute: the table is searched, not inverted.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (Cp437ToUnicode(static_cast<uint8_t>(byte)) == code) return static_cast<uint8_t>(byte);
    }
    return kUnknown;
}

void Cp437ToUtf8Encoder::Encode(std::string_view cp437, std::string& out) {
    for (char c : cp437) {
        const auto ch = static_cast<uint8_t>(c);
        if (state_ == State::kText) {
            if (ch == kEsc) state_ = State::kEscape;
            if (ch < 0x80) {
                out += c;
            } else {
                out += Cp437ToUtf8(ch);
            }
            continue;
        }
        out += c;  // inside a sequence every byte goes out as the door sent it
        switch (state_) {
            case State::kEscape:
                EscapeByte(ch);
                break;
            case State::kControlSequence:
                if (ch == kEsc) {
                    state_ = State::kEscape;
                } else if ((ch >= 0x40 && ch <= 0x7E) || ch == kCancel || ch == kSubstitute ||
                           ch >= 0x80) {
                    state_ = State::kText;  // the final byte, or a byte that abandons it
                }
                break;
            case State::kControlString:
                if (ch == kBell || ch == kCancel || ch == kSubstitute) {
                    state_ = State::kText;
                } else if (ch == kEsc) {
                    state_ = State::kStringEscape;
                }
                break;
            case State::kStringEscape:
                if (ch == '\\') {
                    state_ = State::kText;
                } else {
                    EscapeByte(ch);  // an ESC that starts a new sequence ends the string too
                }
                break;
            case State::kText:
                break;
        }
    }
}

void Cp437ToUtf8Encoder::EscapeByte(uint8_t ch) {
    if (ch == '[') {
        state_ = State::kControlSequence;
    } else if (StartsControlString(ch)) {
        state_ = State::kControlString;
    } else if (ch == kEsc || (ch >= 0x20 && ch <= 0x2F)) {
        state_ = State::kEscape;  // intermediates: the final byte is still to come
    } else {
        state_ = State::kText;
    }
}

void Utf8ToCp437Decoder::Decode(std::string_view utf8, std::string& out) {
    for (char c : utf8) {
        const auto ch = static_cast<uint8_t>(c);
        if (missing_ > 0 && (ch & 0xC0) == 0x80) {
            code_ = code_ << 6 | (ch & 0x3F);
            if (--missing_ == 0) Finish(out);
            continue;
        }
        if (missing_ > 0) {
            out += kUnknown;  // the sequence was cut short; this byte starts afresh
            missing_ = 0;
        }
        if (ch < 0x80) {
            out += c;
        } else if (ch >= 0xC2 && ch <= 0xDF) {
            code_ = ch & 0x1F;
            missing_ = length_ = 2;
        } else if (ch >= 0xE0 && ch <= 0xEF) {
            code_ = ch & 0x0F;
            missing_ = length_ = 3;
        } else if (ch >= 0xF0 && ch <= 0xF4) {
            code_ = ch & 0x07;
            missing_ = length_ = 4;
        } else {
            out += kUnknown;  // a stray continuation byte, or one that never leads
            continue;
        }
        --missing_;
    }
}

void Utf8ToCp437Decoder::Finish(std::string& out) {
    constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = code_ < kLeast[length_];
    const bool surrogate = code_ >= 0xD800 && code_ <= 0xDFFF;
    if (overlong || surrogate || code_ > 0x10FFFF) {
        out += kUnknown;
    } else {
        out += static_cast<char>(Cp437ForTyped(code_));
    }
}

}  // namespace zorvane
