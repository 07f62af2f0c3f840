#include "platform/console/keyboard.h"

#include <array>
#include <string>

namespace zorvane {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDel = 127;
/// No terminal sends a key sequence this long; anything longer is not one.
constexpr size_t kMaxSequenceLength = 16;

struct KeySequence {
    std::string_view bytes;  ///< with any modifier taken off (see Normalize)
    uint8_t scanCode;
};

// The sequences of the common terminals. Several terminals share most of them: screen and
// tmux send the xterm forms, the Linux console the VT220 forms plus ESC [ [ A..E.
constexpr KeySequence kSequences[] = {
    // xterm cursor keys, normal (CSI) and application (SS3) mode.
    {"\x1b[A", scan::Up},
    {"\x1b[B", scan::Down},
    {"\x1b[C", scan::Right},
    {"\x1b[D", scan::Left},
    {"\x1b[H", scan::Home},
    {"\x1b[F", scan::End},
    {"\x1bOA", scan::Up},
    {"\x1bOB", scan::Down},
    {"\x1bOC", scan::Right},
    {"\x1bOD", scan::Left},
    {"\x1bOH", scan::Home},
    {"\x1bOF", scan::End},
    // xterm F1-F4; the CSI forms are what ESC [ 1 ; 5 P and the like leave.
    {"\x1bOP", scan::F1},
    {"\x1bOQ", scan::F2},
    {"\x1bOR", scan::F3},
    {"\x1bOS", scan::F4},
    {"\x1b[P", scan::F1},
    {"\x1b[Q", scan::F2},
    {"\x1b[R", scan::F3},
    {"\x1b[S", scan::F4},
    // VT220 editing keys (also the Linux console, screen and tmux).
    {"\x1b[1~", scan::Home},
    {"\x1b[2~", scan::Ins},
    {"\x1b[3~", scan::Del},
    {"\x1b[4~", scan::End},
    {"\x1b[5~", scan::PgUp},
    {"\x1b[6~", scan::PgDn},
    // rxvt Home and End; its shifted (CSI a..d) and control (SS3 a..d) cursor keys.
    {"\x1b[7~", scan::Home},
    {"\x1b[8~", scan::End},
    {"\x1b[a", scan::Up},
    {"\x1b[b", scan::Down},
    {"\x1b[c", scan::Right},
    {"\x1b[d", scan::Left},
    {"\x1bOa", scan::Up},
    {"\x1bOb", scan::Down},
    {"\x1bOc", scan::Right},
    {"\x1bOd", scan::Left},
    // VT220 and rxvt F1-F4, then everyone's F5-F10.
    {"\x1b[11~", scan::F1},
    {"\x1b[12~", scan::F2},
    {"\x1b[13~", scan::F3},
    {"\x1b[14~", scan::F4},
    {"\x1b[15~", scan::F5},
    {"\x1b[17~", scan::F6},
    {"\x1b[18~", scan::F7},
    {"\x1b[19~", scan::F8},
    {"\x1b[20~", scan::F9},
    {"\x1b[21~", scan::F10},
    // The Linux console's F1-F5.
    {"\x1b[[A", scan::F1},
    {"\x1b[[B", scan::F2},
    {"\x1b[[C", scan::F3},
    {"\x1b[[D", scan::F4},
    {"\x1b[[E", scan::F5},
};

/// The PC scan codes of Alt with the letters a..z.
constexpr std::array<uint8_t, 26> kAltLetters = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // a..m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // n..z
};

bool IsLetter(uint8_t b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}
bool IsParameter(uint8_t b) {
    return b >= 0x30 && b <= 0x3F;
}
bool IsFinal(uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

uint8_t AltScanCode(uint8_t letter) {
    uint8_t lower = (letter >= 'A' && letter <= 'Z') ? letter - 'A' + 'a' : letter;
    return kAltLetters[lower - 'a'];
}

/// Takes the modifiers off a complete sequence, so a key with Shift, Ctrl or Alt held reads as
/// the key: ESC [ 1 ; 5 A is ESC [ A, ESC [ 15 ; 2 ~ is ESC [ 15 ~, ESC O 5 P is ESC O P, and
/// rxvt's ESC [ 7 ^ (Ctrl), ESC [ 2 $ (Shift), ESC [ 3 @ (both) end in ~.
std::string Normalize(std::string seq) {
    if (seq.size() < 3 || (seq[1] == '[' && seq[2] == '[')) return seq;
    char final = seq.back();
    std::string params = seq.substr(2, seq.size() - 3);
    if (seq[1] == 'O') return std::string("\x1bO") + final;
    if (size_t semi = params.find(';'); semi != std::string::npos) params.resize(semi);
    if (final == '^' || final == '$' || final == '@') {
        if (!params.empty()) final = '~';
    } else if (final != '~' && params == "1") {
        params.clear();
    }
    return "\x1b[" + params + final;
}

}  // namespace

bool KeyDecoder::IsKnownScanCode(uint8_t code) {
    for (const KeySequence& seq : kSequences) {
        if (seq.scanCode == code) return true;
    }
    for (uint8_t alt : kAltLetters) {
        if (alt == code) return true;
    }
    return false;
}

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
    if (bytes.empty()) return;
    // A partial sequence whose pause ran out before these bytes came is settled first, so a
    // late '[' after a lone ESC is not taken as part of a sequence.
    Decode(nowMs);
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    lastFeedMs_ = nowMs;
    Decode(nowMs);
}

int KeyDecoder::Next(int64_t nowMs) {
    Decode(nowMs);
    if (keys_.empty()) return -1;
    int key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::Decode(int64_t nowMs) {
    const bool paused = nowMs - lastFeedMs_ >= kEscapePauseMs;
    while (!buffer_.empty()) {
        if (buffer_.front() != kEsc) {
            uint8_t byte = buffer_.front();
            buffer_.pop_front();
            EmitPlain(byte);
            continue;
        }
        size_t length = 0;
        switch (MatchSequence(length)) {
            case Match::kComplete:
                EmitSequence(length);
                break;
            case Match::kPartial:
                if (!paused) return;  // wait for the rest, or for the pause to run out
                EmitLoneEscape();
                break;
            case Match::kNone:
                EmitLoneEscape();
                break;
        }
    }
}

KeyDecoder::Match KeyDecoder::MatchSequence(size_t& length) const {
    const size_t size = buffer_.size();
    if (size < 2) return Match::kPartial;
    const uint8_t introducer = buffer_[1];
    if (introducer != '[' && introducer != 'O') return Match::kNone;
    size_t i = 2;
    if (introducer == '[' && size > 2 && buffer_[2] == '[') {
        // The Linux console's function keys: ESC [ [ and one letter.
        if (size < 4) return Match::kPartial;
        if (!IsFinal(buffer_[3])) return Match::kNone;
        length = 4;
        return Match::kComplete;
    }
    while (i < size && i < kMaxSequenceLength && IsParameter(buffer_[i])) ++i;
    if (i >= kMaxSequenceLength) return Match::kNone;
    if (i == size) return Match::kPartial;
    // rxvt ends its shifted keys with '$', which is not a final byte elsewhere.
    const bool rxvtShift = introducer == '[' && buffer_[i] == '$' && i > 2;
    if (!IsFinal(buffer_[i]) && !rxvtShift) return Match::kNone;
    length = i + 1;
    return Match::kComplete;
}

void KeyDecoder::EmitSequence(size_t length) {
    std::string seq(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
    afterCr_ = false;
    const std::string key = Normalize(std::move(seq));
    for (const KeySequence& known : kSequences) {
        if (known.bytes == key) {
            EmitExtended(known.scanCode);
            return;
        }
    }
    // A sequence the door has no key for is dropped whole rather than typed as text.
}

void KeyDecoder::EmitLoneEscape() {
    // The ESC at the front starts no sequence (or one that stopped short): with a letter after
    // it, it is Alt and that letter; otherwise it is the ESC key and what follows is typed.
    buffer_.pop_front();
    afterCr_ = false;
    if (!buffer_.empty() && IsLetter(buffer_.front())) {
        uint8_t letter = buffer_.front();
        buffer_.pop_front();
        EmitExtended(AltScanCode(letter));
        return;
    }
    keys_.push_back(kEsc);
}

void KeyDecoder::EmitPlain(uint8_t byte) {
    // Telnet sends Enter as CR NUL or CR LF, possibly split across reads: only the CR counts,
    // however late the second byte comes.
    if (afterCr_ && (byte == kLf || byte == 0)) {
        afterCr_ = false;
        return;
    }
    afterCr_ = byte == kCr;
    switch (byte) {
        case kCr:
        case kLf:
            keys_.push_back(kCr);
            break;
        case kDel:
        case kBackspace:
            keys_.push_back(kBackspace);
            break;
        case 0:
            break;  // a stray NUL is no key, and a 0 would announce a scan code
        default:
            keys_.push_back(byte);
            break;
    }
}

void KeyDecoder::EmitExtended(uint8_t scanCode) {
    keys_.push_back(0);
    keys_.push_back(scanCode);
}

}  // namespace zorvane
